// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { BRIDGE_UNAVAILABLE, invoke } from "./invoke";
import { installFakeShell, removeFakeShell } from "./test-support";

afterEach(removeFakeShell);

describe("invoke", () => {
  it("posts {cmd, args} and resolves with the native answer", async () => {
    const post = installFakeShell(() => ({ ok: true, n: 3 }));
    await expect(
      invoke("set_start_minimized", { enabled: true }),
    ).resolves.toEqual({
      ok: true,
      n: 3,
    });
    expect(post).toHaveBeenCalledWith({
      cmd: "set_start_minimized",
      args: { enabled: true },
    });
  });

  it("sends an empty args object when none are given", async () => {
    const post = installFakeShell();
    await invoke("pause_timer");
    expect(post).toHaveBeenCalledWith({ cmd: "pause_timer", args: {} });
  });

  it.each([
    ["an Error", new Error("invalid args: missing key 'x'")],
    ["a bare string", "invalid args: missing key 'x'"],
  ])(
    "rejects with the native text when the shell rejects with %s",
    async (_, reason) => {
      installFakeShell(() => Promise.reject(reason));
      const error = await invoke("pause_timer").catch((e: unknown) => e);
      expect(error).toBeInstanceOf(Error);
      expect((error as Error).message).toBe("invalid args: missing key 'x'");
    },
  );

  it("speaks JSON text on the wire, cmd first, and keeps the answer's key order", async () => {
    const sent: unknown[] = [];
    window.webkit = {
      messageHandlers: {
        inkveil: {
          postMessage: async (message: string) => {
            sent.push(message);
            return '{"running":true,"paused":false,"remaining_secs":5}';
          },
        },
      },
    };
    const status = await invoke<object>("get_files", { ids: ["b", "a"] });
    expect(sent).toEqual(['{"cmd":"get_files","args":{"ids":["b","a"]}}']);
    expect(Object.keys(status)).toEqual([
      "running",
      "paused",
      "remaining_secs",
    ]);
  });

  it("refuses text over the shell's limit without posting it", async () => {
    const post = installFakeShell();
    const mib = "x".repeat(1024 * 1024);
    await expect(invoke("shell:event.listen", { event: mib })).rejects.toThrow(
      /^bridge message too large: \d+ bytes for command shell:event\.listen \(at most 1048576\)$/,
    );
    await invoke("save_page", { chatId: "c", page: mib });
    expect(post).toHaveBeenCalledTimes(1);
    expect(post.mock.calls[0]?.[0].cmd).toBe("save_page");
  });

  it("takes a string answer as it comes, in {text}", async () => {
    window.webkit = {
      messageHandlers: {
        inkveil: { postMessage: async () => ({ text: '{"elements":[]}' }) },
      },
    };
    await expect(invoke("load_page", { id: "p" })).resolves.toBe(
      '{"elements":[]}',
    );
  });

  it("rejects an answer that is not JSON text", async () => {
    window.webkit = {
      messageHandlers: { inkveil: { postMessage: async () => ({ ok: 1 }) } },
    };
    await expect(invoke("get_timer_status")).rejects.toThrow(
      "The shell answered get_timer_status with no JSON text",
    );
  });

  it("rejects clearly outside the app", async () => {
    await expect(invoke("pause_timer")).rejects.toThrow(BRIDGE_UNAVAILABLE);
    window.webkit = { messageHandlers: {} };
    await expect(invoke("pause_timer")).rejects.toThrow(BRIDGE_UNAVAILABLE);
  });
});

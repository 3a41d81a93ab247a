// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { BRIDGE_UNAVAILABLE, invoke } from "./invoke";
import { installFakeShell, removeFakeShell } from "./test-support";

afterEach(removeFakeShell);

describe("invoke", () => {
  it("posts {cmd, args} and resolves with the native answer", async () => {
    const post = installFakeShell(() => ({ ok: true, n: 3 }));
    await expect(invoke("tray:status", { verbose: true })).resolves.toEqual({
      ok: true,
      n: 3,
    });
    expect(post).toHaveBeenCalledWith({
      cmd: "tray:status",
      args: { verbose: true },
    });
  });

  it("sends an empty args object when none are given", async () => {
    const post = installFakeShell();
    await invoke("shell:ping");
    expect(post).toHaveBeenCalledWith({ cmd: "shell:ping", args: {} });
  });

  it.each([
    ["an Error", new Error("invalid args: missing key 'x'")],
    ["a bare string", "invalid args: missing key 'x'"],
  ])(
    "rejects with the native text when the shell rejects with %s",
    async (_, reason) => {
      installFakeShell(() => Promise.reject(reason));
      const error = await invoke("shell:x").catch((e: unknown) => e);
      expect(error).toBeInstanceOf(Error);
      expect((error as Error).message).toBe("invalid args: missing key 'x'");
    },
  );

  it("rejects clearly outside the app", async () => {
    await expect(invoke("shell:x")).rejects.toThrow(BRIDGE_UNAVAILABLE);
    window.webkit = { messageHandlers: {} };
    await expect(invoke("shell:x")).rejects.toThrow(BRIDGE_UNAVAILABLE);
  });
});

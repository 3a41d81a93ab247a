// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { EventName } from "./contract";
import type { InkveilMessage } from "./globals";
import { listen } from "./listen";
import { installFakeShell, removeFakeShell, shellEmit } from "./test-support";

let nextId: number;
let post: ReturnType<typeof installFakeShell>;

beforeEach(() => {
  nextId = 100;
  post = installFakeShell((m: InkveilMessage) =>
    m.cmd === "shell:event.listen" ? nextId++ : null,
  );
});
afterEach(removeFakeShell);

const calls = () => post.mock.calls.map(([m]) => m);

describe("listen", () => {
  it("subscribes through the shell and dispatches only matching events", async () => {
    const ticks = vi.fn();
    const alerts = vi.fn();
    const stopTicks = await listen("timer-tick", ticks);
    const stopAlerts = await listen("timer-done", alerts);

    expect(calls()).toEqual([
      { cmd: "shell:event.listen", args: { event: "timer-tick" } },
      { cmd: "shell:event.listen", args: { event: "timer-done" } },
    ]);

    shellEmit("timer-tick", 42);
    shellEmit("unrelated", 1);

    expect(ticks).toHaveBeenCalledExactlyOnceWith({
      event: "timer-tick",
      id: 100,
      payload: 42,
    });
    expect(alerts).not.toHaveBeenCalled();
    stopTicks();
    stopAlerts();
  });

  it("unlisten stops delivery, tells the shell once, and leaves other subscribers alone", async () => {
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = await listen("pass-through-changed", first);
    const stopSecond = await listen("pass-through-changed", second);

    stopFirst();
    stopFirst();
    shellEmit("pass-through-changed", "draw");

    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledExactlyOnceWith({
      event: "pass-through-changed",
      id: 101,
      payload: "draw",
    });
    const unlistens = calls().filter((m) => m.cmd === "shell:event.unlisten");
    expect(unlistens).toEqual([
      {
        cmd: "shell:event.unlisten",
        args: { event: "pass-through-changed", id: 100 },
      },
    ]);
    stopSecond();
  });

  it("a handler may unlisten during dispatch without skipping the others", async () => {
    const seen: string[] = [];
    const stopA: () => void = await listen("show-settings", () => {
      seen.push("a");
      stopA();
    });
    const stopB = await listen("show-settings", () => seen.push("b"));
    shellEmit("show-settings", null);
    shellEmit("show-settings", null);
    expect(seen).toEqual(["a", "b", "b"]);
    stopB();
  });

  it("a rejected subscription rejects and leaves no handler behind", async () => {
    post.mockImplementation(async (m: InkveilMessage) => {
      if (m.cmd === "shell:event.listen")
        throw new Error("event name is empty");
      return null;
    });
    const handler = vi.fn();
    await expect(listen("pass-through-changed", handler)).rejects.toThrow(
      "event name is empty",
    );
    shellEmit("pass-through-changed", "x");
    expect(handler).not.toHaveBeenCalled();
  });

  it("a throwing handler does not keep the event from the others", async () => {
    const deferred: (() => void)[] = [];
    vi.stubGlobal("queueMicrotask", (task: () => void) => deferred.push(task));
    try {
      const good = vi.fn();
      const stopBad = await listen("show-settings", () => {
        throw new Error("boom");
      });
      const stopGood = await listen("show-settings", good);
      shellEmit("show-settings", 1);
      expect(good).toHaveBeenCalledOnce();
      // The error is rethrown later so it still reaches the page's error reporting.
      expect(deferred).toHaveLength(1);
      expect(deferred[0]).toThrow("boom");
      stopBad();
      stopGood();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("payloads survive the shell's script evaluation intact", async () => {
    const payload = {
      quotes: `she said "hi" and 'bye'`,
      backslashes: "C:\\path\\to\\file \\n not a newline",
      separators: "line\u2028para\u2029end",
      script: "</script><script>alert(1)</script>",
      nested: [{ unicode: "Ünïcødé 🎯", empty: "" }],
    };
    const handler = vi.fn();
    const stop = await listen("weird\"name'\u2028" as EventName, handler);
    shellEmit("weird\"name'\u2028", payload);
    expect(handler.mock.calls[0]?.[0].payload).toEqual(payload);
    expect(handler.mock.calls[0]?.[0].event).toBe("weird\"name'\u2028");
    stop();
  });
});

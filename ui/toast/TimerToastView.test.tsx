// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../bridge/globals";
import {
  installFakeShell,
  removeFakeShell,
  shellEmit,
} from "../bridge/test-support";
import { RESUME_WAIT_MS } from "./chimePlayer";
import { TimerToastView } from "./TimerToastView";

// jsdom has no audio: these cases exercise the view's timing and its
// subscription's lifetime, not the chime (see the browser tests).

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | undefined;
let post: ReturnType<typeof installFakeShell>;

const commands = () => post.mock.calls.map(([m]: [InkveilMessage]) => m.cmd);

async function mount() {
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root!.render(<TimerToastView />));
}

beforeEach(() => {
  vi.useFakeTimers();
  post = installFakeShell((m) => (m.cmd === "shell:event.listen" ? 7 : null));
});

afterEach(() => {
  act(() => root?.unmount());
  root = undefined;
  document.body.replaceChildren();
  removeFakeShell();
  vi.useRealTimers();
});

describe("TimerToastView lifetime", () => {
  it("unmounting ends the subscription and cancels a pending auto-dismiss", async () => {
    await mount();
    await act(async () => shellEmit("timer-toast-show", null));

    await act(async () => root!.unmount());
    root = undefined;
    await act(async () => vi.advanceTimersByTimeAsync(20_000));

    expect(post).toHaveBeenCalledWith({
      cmd: "shell:event.unlisten",
      args: { event: "timer-toast-show", id: 7 },
    });
    expect(commands()).not.toContain("hide_timer_toast");
  });

  it("without audio the auto-dismiss is armed at once", async () => {
    await mount();
    await act(async () => shellEmit("timer-toast-show", null));
    await act(async () => vi.advanceTimersByTimeAsync(9_999));
    expect(commands()).not.toContain("hide_timer_toast");
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(commands().filter((c) => c === "hide_timer_toast")).toHaveLength(1);
  });

  it("a second show cancels the first auto-dismiss before its chime has started", async () => {
    // An audio output that never starts: each chime gives up after its wait.
    class SilentContext {
      readonly currentTime = 0;
      readonly destination = {};
      resume = () => new Promise<void>(() => {});
      close = () => Promise.resolve();
    }
    vi.stubGlobal("AudioContext", SilentContext);
    try {
      await mount();
      await act(async () => shellEmit("timer-toast-show", null));
      await act(async () =>
        vi.advanceTimersByTimeAsync(RESUME_WAIT_MS + 9_500),
      );
      await act(async () => shellEmit("timer-toast-show", null));
      await act(async () =>
        vi.advanceTimersByTimeAsync(RESUME_WAIT_MS + 9_999),
      );
      expect(commands()).not.toContain("hide_timer_toast");
      await act(async () => vi.advanceTimersByTimeAsync(1));
      expect(commands().filter((c) => c === "hide_timer_toast")).toHaveLength(
        1,
      );
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

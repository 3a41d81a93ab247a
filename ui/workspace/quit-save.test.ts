// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { INPUT_SETTLE_MS, saveOnExit } from "./quit-save";

describe("the quit hook", () => {
  let undo: () => void = () => {};
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    undo();
    vi.useRealTimers();
  });

  it.each([
    ["everything stored", async () => null, true],
    ["the recovery text", async () => "{kept}", "{kept}"],
    [
      "the recovery text when settling throws",
      async () => Promise.reject(new Error("broken")),
      "{all}",
    ],
  ])("answers %s", async (_, settle, answer) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const writer = {
      flush: vi.fn(async () => true),
      settleForQuit: vi.fn(settle),
      recovery: () => "{all}",
    };
    undo = saveOnExit(() => {}, writer);
    const quit = window.__inkveilBeforeQuit!({ budgetMs: 5000 });
    await vi.advanceTimersByTimeAsync(INPUT_SETTLE_MS);
    expect(await quit).toBe(answer);
    // The budget counts from the call, the wait for input included.
    expect(writer.settleForQuit).toHaveBeenCalledWith(
      Date.now() - INPUT_SETTLE_MS + 5000,
    );
  });

  it("saves input that reaches the page just after the quit call", async () => {
    let drawn = false;
    let saved: boolean | null = null;
    undo = saveOnExit(() => (saved = drawn), {
      flush: async () => true,
      settleForQuit: async () => null,
      recovery: () => "",
    });
    const quit = window.__inkveilBeforeQuit!();
    // The pointer-up sent before the quit is handled after it.
    setTimeout(() => (drawn = true), 20);
    await vi.advanceTimersByTimeAsync(INPUT_SETTLE_MS);
    expect(await quit).toBe(true);
    expect(saved).toBe(true);
  });
});

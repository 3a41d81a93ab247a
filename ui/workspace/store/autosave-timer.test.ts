import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AutosaveTimer } from "./autosave-timer";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Saves made after changes at the given times (ms), sampled up to `until`. */
function savesAfter(changes: number[], until: number): number[] {
  const saves: number[] = [];
  const start = Date.now();
  const timer = new AutosaveTimer(() => saves.push(Date.now() - start));
  let now = 0;
  for (const at of changes) {
    vi.advanceTimersByTime(at - now);
    now = at;
    timer.changed();
  }
  vi.advanceTimersByTime(until - now);
  return saves;
}

describe("autosave", () => {
  it.each([
    { name: "one change: a second later", changes: [0], saves: [1000] },
    {
      name: "a burst: a second after its last change",
      changes: [0, 300, 600, 900],
      saves: [1900],
    },
    {
      name: "continuous drawing: every five seconds, then a second after",
      changes: Array.from({ length: 120 }, (_, i) => i * 100),
      saves: [5000, 10000, 12900],
    },
    {
      name: "two separate strokes: one save each",
      changes: [0, 3000],
      saves: [1000, 4000],
    },
  ])("$name", ({ changes, saves }) => {
    expect(savesAfter(changes, 20_000)).toEqual(saves);
  });

  it("saves nothing once cancelled", () => {
    const save = vi.fn();
    const timer = new AutosaveTimer(save);
    timer.changed();
    timer.cancel();
    vi.advanceTimersByTime(10_000);
    expect(save).not.toHaveBeenCalled();
  });
});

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

  describe("a released pointer saves what it finished at once", () => {
    /** Saves (ms from start) after a script of changes ("c") and releases ("r"). */
    function savesAfterScript(script: [number, "c" | "r"][]): number[] {
      const saves: number[] = [];
      const start = Date.now();
      const timer = new AutosaveTimer(() => saves.push(Date.now() - start));
      let now = 0;
      for (const [at, what] of script) {
        vi.advanceTimersByTime(at - now);
        now = at;
        if (what === "c") timer.changed();
        else timer.released();
      }
      vi.advanceTimersByTime(20_000 - now);
      return saves;
    }

    it.each<{ name: string; script: [number, "c" | "r"][]; saves: number[] }>([
      {
        name: "a stroke: saved on release, not a second later",
        script: [
          [0, "c"],
          [100, "c"],
          [200, "c"],
          [300, "r"],
        ],
        saves: [300],
      },
      {
        name: "the kit's last change just after the release: saved again at once",
        script: [
          [0, "c"],
          [300, "r"],
          [310, "c"],
        ],
        saves: [300, 310],
      },
      {
        name: "a click that changed nothing: nothing to save",
        script: [[0, "r"]],
        saves: [],
      },
      {
        name: "a change long after a release: the usual quiet second",
        script: [
          [0, "r"],
          [2000, "c"],
        ],
        saves: [3000],
      },
    ])("$name", ({ script, saves }) => {
      expect(savesAfterScript(script)).toEqual(saves);
    });
  });
});

import { describe, expect, it } from "vitest";
import {
  CONTEXT_LIFETIME_MS,
  CYCLE_COUNT,
  CYCLE_S,
  chimeSchedule,
} from "./chimeSchedule";

describe("chimeSchedule", () => {
  const t0 = 1.25;
  const notes = chimeSchedule(t0);

  it("fills the 15 s span with five 3 s cycles and closes after 16 s", () => {
    expect(CYCLE_S).toBeCloseTo(3.0, 12);
    expect(CYCLE_COUNT).toBe(5);
    expect(CONTEXT_LIFETIME_MS).toBe(16_000);
    expect(notes).toHaveLength(20);
  });

  it("plays the rising arpeggio in every cycle", () => {
    expect(notes.map((n) => n.frequency)).toEqual(
      Array(5).fill([523, 659, 784, 1047]).flat(),
    );
  });

  it.each([
    // [index, start offset from t0]
    [0, 0],
    [1, 0.6],
    [3, 1.8],
    [4, 3.0],
    [7, 4.8],
    [19, 13.8],
  ])("note %i starts %f s after t0", (index, offset) => {
    const note = notes[index]!;
    expect(note.start).toBeCloseTo(t0 + offset, 9);
    expect(note.peakAt).toBeCloseTo(note.start + 0.03, 9);
    expect(note.end).toBeCloseTo(note.start + 0.5, 9);
  });

  it("leaves a silent gap after every note and a longer one after each cycle", () => {
    const gaps = notes.slice(1).map((n, i) => n.start - notes[i]!.end);
    gaps.forEach((gap, i) =>
      expect(gap).toBeCloseTo((i + 1) % 4 === 0 ? 0.7 : 0.1, 9),
    );
    // The last note ends 14.3 s after the first began.
    expect(notes.at(-1)!.end - notes[0]!.start).toBeCloseTo(14.3, 9);
  });
});

// The end-of-countdown chime: a rising major arpeggio repeated until it fills
// the chime span. Times are in seconds on the audio clock.

export const CHIME_NOTES_HZ = [523, 659, 784, 1047] as const;
export const NOTE_LENGTH_S = 0.5;
export const NOTE_GAP_S = 0.1;
export const CYCLE_TAIL_S = 0.6;
export const CHIME_SPAN_S = 15;
export const START_DELAY_S = 0.02;
export const PEAK_GAIN = 0.22;
export const FLOOR_GAIN = 0.0001;
export const ATTACK_S = 0.03;

const NOTE_STEP_S = NOTE_LENGTH_S + NOTE_GAP_S;
export const CYCLE_S = CHIME_NOTES_HZ.length * NOTE_STEP_S + CYCLE_TAIL_S;
export const CYCLE_COUNT = Math.ceil(CHIME_SPAN_S / CYCLE_S);
/** How long a chime's audio context is kept before it is closed. */
export const CONTEXT_LIFETIME_MS = (CHIME_SPAN_S + 1) * 1000;

export interface ChimeNote {
  frequency: number;
  /** Oscillator start; the envelope starts at the floor gain here. */
  start: number;
  /** End of the attack: the envelope reaches the peak gain. */
  peakAt: number;
  /** Oscillator stop; the envelope is back at the floor gain. */
  end: number;
}

/** Every note of one chime, in playing order, for a chime starting at `t0`. */
export function chimeSchedule(t0: number): ChimeNote[] {
  const notes: ChimeNote[] = [];
  for (let cycle = 0; cycle < CYCLE_COUNT; cycle++) {
    CHIME_NOTES_HZ.forEach((frequency, n) => {
      const start = t0 + cycle * CYCLE_S + n * NOTE_STEP_S;
      notes.push({
        frequency,
        start,
        peakAt: start + ATTACK_S,
        end: start + NOTE_LENGTH_S,
      });
    });
  }
  return notes;
}

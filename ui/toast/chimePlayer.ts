import {
  CONTEXT_LIFETIME_MS,
  FLOOR_GAIN,
  PEAK_GAIN,
  START_DELAY_S,
  chimeSchedule,
  type ChimeNote,
} from "./chimeSchedule";

/**
 * Longest wait for an audio context to resume before the caller goes on
 * without it: an audio output that never starts must not hold the toast up.
 */
export const RESUME_WAIT_MS = 1000;

export type AudioContextConstructor = new () => AudioContext;

/** The web view's audio context constructor, standard or vendor-prefixed. */
export function findAudioContext(): AudioContextConstructor | undefined {
  const scope = window as unknown as {
    AudioContext?: AudioContextConstructor;
    webkitAudioContext?: AudioContextConstructor;
  };
  return scope.AudioContext ?? scope.webkitAudioContext;
}

export interface ChimePlayer {
  /**
   * Starts a chime. Resolves once its notes are scheduled, or without sound
   * when audio is missing, fails, or does not start within RESUME_WAIT_MS.
   * Never rejects.
   */
  play(): Promise<void>;
  /** Silences every chime that is still sounding or about to. */
  stop(): void;
}

function scheduleNotes(context: AudioContext, notes: ChimeNote[]): void {
  for (const note of notes) {
    const oscillator = context.createOscillator();
    oscillator.type = "sine";
    oscillator.frequency.value = note.frequency;
    const gain = context.createGain();
    gain.gain.setValueAtTime(FLOOR_GAIN, note.start);
    gain.gain.exponentialRampToValueAtTime(PEAK_GAIN, note.peakAt);
    gain.gain.exponentialRampToValueAtTime(FLOOR_GAIN, note.end);
    oscillator.connect(gain).connect(context.destination);
    oscillator.start(note.start);
    oscillator.stop(note.end);
  }
}

export function createChimePlayer(
  audioContext: () => AudioContextConstructor | undefined = findAudioContext,
): ChimePlayer {
  // Every context not yet closed: a chime started while another still sounds
  // overlaps it, and stop() must silence both.
  const live = new Set<AudioContext>();

  function close(context: AudioContext): void {
    if (!live.delete(context)) return;
    try {
      context.close().catch(() => {});
    } catch {
      // Already unusable: nothing left to silence.
    }
  }

  async function play(): Promise<void> {
    const Context = audioContext();
    if (!Context) return;
    let context: AudioContext;
    try {
      context = new Context();
    } catch {
      return;
    }
    live.add(context);

    const started = (async () => {
      try {
        await context.resume();
        // Stopped while resuming: stay silent.
        if (!live.has(context)) return;
        scheduleNotes(
          context,
          chimeSchedule(context.currentTime + START_DELAY_S),
        );
        window.setTimeout(() => close(context), CONTEXT_LIFETIME_MS);
      } catch {
        close(context);
      }
    })();

    let timer: number | undefined;
    const gaveUp = new Promise<void>((resolve) => {
      timer = window.setTimeout(resolve, RESUME_WAIT_MS);
    });
    await Promise.race([started, gaveUp]);
    window.clearTimeout(timer);
  }

  function stop(): void {
    for (const context of [...live]) close(context);
  }

  return { play, stop };
}

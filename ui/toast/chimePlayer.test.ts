// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  RESUME_WAIT_MS,
  createChimePlayer,
  type AudioContextConstructor,
} from "./chimePlayer";

type Resume = "resolves" | "rejects" | "hangs";

interface Recorded {
  oscillators: { frequency: number; start: number; stop: number }[];
  ramps: [string, number, number][];
  closes: number;
  finishResume: () => void;
}

/** A minimal audio context that records what the player asks of it. */
function fakeAudio(resume: Resume = "resolves", currentTime = 2) {
  const made: Recorded[] = [];
  class FakeContext {
    readonly currentTime = currentTime;
    readonly destination = {};
    readonly rec: Recorded;
    private readonly resumed: Promise<void>;
    constructor() {
      let finish = () => {};
      this.resumed = new Promise<void>((resolve, reject) => {
        if (resume === "resolves") resolve();
        if (resume === "rejects") reject(new Error("NotAllowedError"));
        finish = resolve;
      });
      this.rec = {
        oscillators: [],
        ramps: [],
        closes: 0,
        finishResume: finish,
      };
      made.push(this.rec);
    }
    resume() {
      return this.resumed;
    }
    close() {
      this.rec.closes++;
      return Promise.resolve();
    }
    createOscillator() {
      const entry = { frequency: 0, start: NaN, stop: NaN };
      this.rec.oscillators.push(entry);
      return {
        type: "",
        frequency: {
          set value(v: number) {
            entry.frequency = v;
          },
        },
        connect: (node: unknown) => node,
        start: (t: number) => (entry.start = t),
        stop: (t: number) => (entry.stop = t),
      };
    }
    createGain() {
      const ramps = this.rec.ramps;
      return {
        gain: {
          setValueAtTime: (v: number, t: number) => ramps.push(["set", v, t]),
          exponentialRampToValueAtTime: (v: number, t: number) =>
            ramps.push(["exp", v, t]),
        },
        connect: (node: unknown) => node,
      };
    }
  }
  return {
    made,
    Context: FakeContext as unknown as AudioContextConstructor,
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("chime player", () => {
  it("schedules 20 enveloped sine notes from the audio clock and closes the context 16 s later", async () => {
    const audio = fakeAudio("resolves", 2);
    const player = createChimePlayer(() => audio.Context);
    await player.play();

    const [rec] = audio.made;
    expect(rec!.oscillators).toHaveLength(20);
    expect(rec!.oscillators[0]).toEqual({
      frequency: 523,
      start: 2.02,
      stop: 2.52,
    });
    expect(rec!.ramps.slice(0, 3)).toEqual([
      ["set", 0.0001, 2.02],
      ["exp", 0.22, 2.02 + 0.03],
      ["exp", 0.0001, 2.52],
    ]);

    vi.advanceTimersByTime(15_999);
    expect(rec!.closes).toBe(0);
    vi.advanceTimersByTime(1);
    expect(rec!.closes).toBe(1);
    player.stop();
    expect(rec!.closes).toBe(1);
  });

  it("stop silences every chime still sounding, and an old chime's timeout leaves the newer one alone", async () => {
    const audio = fakeAudio();
    const player = createChimePlayer(() => audio.Context);
    await player.play();
    vi.advanceTimersByTime(5_000);
    await player.play();
    const [first, second] = audio.made;

    vi.advanceTimersByTime(11_000); // the first chime's own close
    expect([first!.closes, second!.closes]).toEqual([1, 0]);
    player.stop();
    expect([first!.closes, second!.closes]).toEqual([1, 1]);
  });

  it.each<[string, () => AudioContextConstructor | undefined]>([
    ["no audio context at all", () => undefined],
    [
      "a constructor that throws",
      () =>
        class {
          constructor() {
            throw new Error("NotSupportedError");
          }
        } as unknown as AudioContextConstructor,
    ],
    ["a resume that rejects", () => fakeAudio("rejects").Context],
  ])("with %s, play resolves at once without sound", async (_, find) => {
    const player = createChimePlayer(find);
    await expect(player.play()).resolves.toBeUndefined();
    expect(() => player.stop()).not.toThrow();
  });

  it("gives up waiting for a resume that never completes, and stays silent if stopped before it does", async () => {
    const audio = fakeAudio("hangs");
    const player = createChimePlayer(() => audio.Context);
    let done = false;
    void player.play().then(() => (done = true));

    await vi.advanceTimersByTimeAsync(RESUME_WAIT_MS - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);

    player.stop();
    const [rec] = audio.made;
    expect(rec!.closes).toBe(1);
    rec!.finishResume();
    await vi.advanceTimersByTimeAsync(0);
    expect(rec!.oscillators).toHaveLength(0);
  });

  it("a late resume still plays the chime", async () => {
    const audio = fakeAudio("hangs");
    const player = createChimePlayer(() => audio.Context);
    const playing = player.play();
    await vi.advanceTimersByTimeAsync(RESUME_WAIT_MS);
    await playing;
    audio.made[0]!.finishResume();
    await vi.advanceTimersByTimeAsync(0);
    expect(audio.made[0]!.oscillators).toHaveLength(20);
  });
});

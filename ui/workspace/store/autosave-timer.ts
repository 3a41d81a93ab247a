export const AUTOSAVE_QUIET_MS = 1000;
export const AUTOSAVE_MAX_MS = 5000;
// The kit may report a released element's last change just after the release.
export const RELEASE_SETTLE_MS = 250;

declare global {
  interface Window {
    /** Tests stretch the quiet period through this to see the release save alone. */
    __inkveilAutosaveQuietMs?: unknown;
  }
}

/** A test's stretched quiet period, or undefined. */
function quietOverride(): number | undefined {
  const value =
    typeof window === "undefined" ? undefined : window.__inkveilAutosaveQuietMs;
  return typeof value === "number" && value >= 100 && value <= 600_000
    ? value
    : undefined;
}

/**
 * Runs `save` once the drawing has been quiet for a second, and at least
 * every five seconds while changes keep coming. A finished element (the
 * pointer released) is saved at once, so a crash right after a stroke keeps it.
 */
export class AutosaveTimer {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private firstChange: number | null = null;
  private releasedAt: number | null = null;

  constructor(
    private readonly save: () => void,
    private readonly quietMs = AUTOSAVE_QUIET_MS,
    private readonly maxMs = AUTOSAVE_MAX_MS,
  ) {}

  changed(): void {
    const now = Date.now();
    this.firstChange ??= now;
    if (
      this.releasedAt !== null &&
      now - this.releasedAt <= RELEASE_SETTLE_MS
    ) {
      this.schedule(0);
      return;
    }
    const quiet = quietOverride();
    const due = Math.min(
      now + (quiet ?? this.quietMs),
      this.firstChange + Math.max(quiet ?? 0, this.maxMs),
    );
    this.schedule(Math.max(0, due - now));
  }

  /** The pointer was released: what it drew or moved is saved now. */
  released(): void {
    this.releasedAt = Date.now();
    // A zero delay lets the kit commit the release's own change first.
    if (this.firstChange !== null) this.schedule(0);
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.firstChange = null;
    this.releasedAt = null;
  }

  private schedule(delay: number): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(this.fire, delay);
  }

  private readonly fire = (): void => {
    this.timer = undefined;
    this.firstChange = null;
    this.save();
  };
}

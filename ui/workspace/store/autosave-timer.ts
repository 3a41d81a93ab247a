export const AUTOSAVE_QUIET_MS = 1000;
export const AUTOSAVE_MAX_MS = 5000;

/**
 * Runs `save` once the drawing has been quiet for a second, and at least
 * every five seconds while changes keep coming.
 */
export class AutosaveTimer {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private firstChange: number | null = null;

  constructor(
    private readonly save: () => void,
    private readonly quietMs = AUTOSAVE_QUIET_MS,
    private readonly maxMs = AUTOSAVE_MAX_MS,
  ) {}

  changed(): void {
    const now = Date.now();
    this.firstChange ??= now;
    const due = Math.min(now + this.quietMs, this.firstChange + this.maxMs);
    clearTimeout(this.timer);
    this.timer = setTimeout(this.fire, Math.max(0, due - now));
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.firstChange = null;
  }

  private readonly fire = (): void => {
    this.timer = undefined;
    this.firstChange = null;
    this.save();
  };
}

/** idle, running, paused; null when the shell did not say. */
export type CountdownStatus = "idle" | "running" | "paused" | null;

/** The shell's answer to get_timer_status, read; anything else is unknown. */
export function countdownStatusOf(answer: unknown): CountdownStatus {
  if (typeof answer !== "object" || answer === null) return null;
  const { running, paused } = answer as Record<string, unknown>;
  if (typeof running !== "boolean" || typeof paused !== "boolean") return null;
  if (!running) return "idle";
  return paused ? "paused" : "running";
}

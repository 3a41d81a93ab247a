// Each benchmark adds its headline figures here; bench/run.sh prints them as one table at the
// end of `make bench`. Outside run.sh (no INKVEIL_BENCH_SUMMARY) this does nothing.
import { appendFileSync } from "node:fs";

/**
 * One figure: its value, and its target where it has one (an upper bound unless `atLeast`).
 * A value that is not a finite number is recorded as missing, which misses its target.
 */
export function summarize(figure, value, { target, unit = "", atLeast = false } = {}) {
  const file = process.env.INKVEIL_BENCH_SUMMARY;
  if (!file) return;
  const measured = Number.isFinite(value) ? value : null;
  const met =
    target === undefined ? null : measured !== null && (atLeast ? measured >= target : measured <= target);
  appendFileSync(file, `${JSON.stringify({ figure, value: measured, target, unit, atLeast, met })}\n`);
}

// The real app through a drawing session: 60 strokes drawn with the pointer (as a stroke every 10 s
// for ten minutes makes them, without the waits), each waited for in the database, and the size
// of the write-ahead log after each. Target: the log stays under 1 MB.
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { App, run, skipTour, waitFor, withDataHome } from "../tests/e2e/support/app.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const STROKES = Number(process.env.BENCH_STROKES ?? 60);
const LIMIT = 1_000_000;

const sizeOf = (path) => {
  try {
    return statSync(path).size;
  } catch {
    return 0;
  }
};

const stored = async (database) =>
  Number(
    (await run("sqlite3", [database, "SELECT count(*) FROM elements WHERE element ->> 'type' = 'freedraw'"])).stdout.trim(),
  );

await withDataHome(async (dataHome) => {
  const app = await App.start({ dataHome });
  let largest = 0;
  try {
    await skipTour(app);
    const log = `${app.databasePath}-wal`;
    for (let n = 1; n <= STROKES; n++) {
      const x = 300 + (n % 10) * 60;
      const y = 250 + Math.floor(n / 10) * 60;
      await run("xdotool", ["mousemove", String(x), String(y), "mousedown", "1"]);
      for (let i = 1; i <= 4; i++) await run("xdotool", ["mousemove", String(x + i * 10), String(y + i * 6)]);
      await run("xdotool", ["mouseup", "1"]);
      await waitFor(`stroke ${n} stored`, async () => (await stored(app.databasePath)) >= n, { timeout: 30_000 });
      largest = Math.max(largest, sizeOf(log));
    }
    const end = sizeOf(log);
    console.log(`${STROKES} strokes: log ${(end / 1e3).toFixed(0)} kB at the end, ${(largest / 1e3).toFixed(0)} kB at most`);
    summarize("store_session_log_peak_kb", largest / 1e3, { target: LIMIT / 1e3, unit: "kB" });
    if (largest >= LIMIT) {
      console.log(`FAIL: the log reached ${largest} bytes (target under ${LIMIT})`);
      process.exitCode = 1;
    }
  } finally {
    await app.stop();
  }
});

// Rendering settings compared side by side: the stroke of draw_frames.mjs drawn with each
// variant in turn, several rounds, the order rotated each round. On a shared machine only
// figures taken in the same run mean anything against each other. Not part of `make bench`.
//   DRAW_VARIANTS='{"now":{},"damage":{"INKVEIL_WEB_FEATURES":"UseDamagingInformationForCompositing=1"}}' \
//   DRAW_ROUNDS=3 INKVEIL_XVFB=1 INKVEIL_XVFB_SIZE=1920x1080x24 scripts/with-display.sh node bench/draw_pairs.mjs
import { resolve } from "node:path";
import { App, skipTour } from "../tests/e2e/support/app.mjs";
import { screenSize, strokeInApp } from "./draw_frames.mjs";
import { median, quantile } from "./overlay.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const variants = Object.entries(
  JSON.parse(process.env.DRAW_VARIANTS ?? '{"now":{}}'),
);
const rounds = Number(process.env.DRAW_ROUNDS ?? 3);
const size = await screenSize();
const results = new Map(variants.map(([name]) => [name, []]));

for (let round = 0; round < rounds; round++) {
  for (let i = 0; i < variants.length; i++) {
    const [name, env] = variants[(i + round) % variants.length];
    const app = await App.start({ env });
    try {
      await skipTour(app);
      const stroke = await strokeInApp(app, size);
      const cpu = Object.entries(stroke.cpuPerFrame).map(
        ([role, ms]) => `${role} ${ms.toFixed(0)}`,
      );
      const row = {
        median: median(stroke.intervals),
        p90: quantile(stroke.intervals, 0.9),
        shown: median(stroke.shownIntervals),
        seen: stroke.transparent && stroke.drew,
        truth: Math.max(stroke.screenTruth.during, stroke.screenTruth.after),
      };
      results.get(name).push(row);
      console.log(
        `round ${round} ${name}: median ${row.median.toFixed(0)} ms, p90 ${row.p90.toFixed(0)} ms, ` +
          `shown ${row.shown.toFixed(0)} ms, ` +
          `${stroke.intervals.length} frames in ${stroke.strokeMs.toFixed(0)} ms; CPU ms per frame ${cpu.join(", ")}; ` +
          `desktop seen through and ink seen: ${row.seen ? "yes" : "NO"}; ` +
          `screen against page: ${(row.truth * 100).toFixed(2)} % differ`,
      );
    } finally {
      await app.dispose();
    }
  }
}
for (const [name, rows] of results) {
  const list = (key) => rows.map((row) => row[key].toFixed(0)).join("/");
  console.log(
    `${name}: medians ${list("median")}, p90s ${list("p90")}, shown ${list("shown")}, all seen: ${rows.every((r) => r.seen) ? "yes" : "NO"}`,
  );
}

// Start-up compared side by side: builds or settings started in turn, the order rotated each
// round, each timed from spawn to the page's navigation, to the overlay page loaded and to its
// canvas ready for the pen. On a shared machine only figures taken in the same run mean anything
// against each other. Not part of `make bench`.
//   START_VARIANTS='{"before":{"BIN":"/tmp/inkveil.old"},"after":{}}' START_ROUNDS=12 \
//   INKVEIL_XVFB_SIZE=1920x1080x24 scripts/with-display.sh scripts/with-node.sh node bench/start_pairs.mjs
import { median } from "./overlay.mjs";
import { timeStart } from "./startup.mjs";

const variants = Object.entries(JSON.parse(process.env.START_VARIANTS ?? '{"now":{}}'));
const rounds = Number(process.env.START_ROUNDS ?? 8);
const results = new Map(variants.map(([name]) => [name, []]));

await timeStart(variants[0][1]); // warms the file cache, as a user's second start would
for (let round = 0; round < rounds; round++) {
  for (let i = 0; i < variants.length; i++) {
    const [name, env] = variants[(i + round) % variants.length];
    results.get(name).push(await timeStart(env));
  }
}
const ms = (seconds) => (seconds * 1000).toFixed(0);
for (const [name, runs] of results) {
  const middle = (key) => ms(median(runs.map((r) => r[key])));
  console.log(
    `${name}: navigation ${middle("navigation")} ms, loaded ${middle("loaded")} ms, ` +
      `drawable ${middle("drawable")} ms (medians of ${runs.length}; drawable: ` +
      `${runs.map((r) => ms(r.drawable)).join(" ")})`,
  );
}

// Prints the figures the benchmarks recorded (bench/summary.mjs) as one table:
// `node bench/summary_table.mjs <file>`. Exits 1 when a figure missed its target.
import { readFileSync } from "node:fs";

const [file] = process.argv.slice(2);
const rows = readFileSync(file, "utf8")
  .split("\n")
  .filter((line) => line.trim() !== "")
  .map((line) => JSON.parse(line));

const number = (value) => (Math.abs(value) >= 100 ? value.toFixed(0) : value.toFixed(Math.abs(value) >= 10 ? 1 : 2));
const cells = rows.map((row) => [
  row.figure,
  row.target === undefined ? "—" : `${row.atLeast ? "≥" : "≤"} ${number(row.target)} ${row.unit}`.trim(),
  row.value === null ? "missing" : `${number(row.value)} ${row.unit}`.trim(),
  row.met === null ? "" : row.met ? "met" : "MISSED",
]);
const header = ["figure", "target", "value", "result"];
const widths = header.map((title, i) => Math.max(title.length, ...cells.map((cell) => cell[i].length)));
const line = (cell) => cell.map((text, i) => text.padEnd(widths[i])).join("  ").trimEnd();
console.log(`\n${line(header)}\n${line(widths.map((w) => "-".repeat(w)))}`);
for (const cell of cells) console.log(line(cell));
const missed = rows.filter((row) => row.met === false).length;
console.log(missed === 0 ? `\nevery target met (${rows.length} figures)` : `\n${missed} of ${rows.length} figures missed their target`);
if (missed > 0) process.exitCode = 1;

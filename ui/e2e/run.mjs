// Builds the page once (unless UI_DIST names a build) and runs every browser
// test file against it with node's test runner.
import { spawn } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import path from "node:path";
import { ensureDist, UI_ROOT } from "./support/dist.mjs";
import { CHROMIUM_PATH } from "./support/browser.mjs";

if (!existsSync(CHROMIUM_PATH)) {
  console.error(`e2e: no browser at ${CHROMIUM_PATH}`);
  process.exit(1);
}

const e2eDir = path.join(UI_ROOT, "e2e");
// Files named on the command line run alone; none named runs them all.
const named = process.argv.slice(2).map((name) => path.resolve(name));
const files =
  named.length > 0
    ? named
    : readdirSync(e2eDir)
        .filter((name) => name.endsWith(".test.mjs"))
        .sort()
        .map((name) => path.join(e2eDir, name));

const dist = await ensureDist();
const code = await new Promise((resolve) => {
  const child = spawn(process.execPath, ["--test", ...files], {
    stdio: "inherit",
    env: { ...process.env, UI_DIST: dist.dir },
  });
  child.on("exit", (status, signal) => resolve(signal ? 1 : (status ?? 1)));
});
await dist.cleanup();
process.exit(code);

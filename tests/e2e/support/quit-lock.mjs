// Helpers for quitting while another process holds the database: a python3 sqlite3 connection in
// BEGIN EXCLUSIVE, and a SIGTERM whose exit is timed.
import { spawn } from "node:child_process";
import { run, waitFor } from "./app.mjs";

// Takes the database's exclusive lock from another process for `seconds`, then commits.
// Resolves once the lock is held; `released` resolves when the other process has let go.
export async function holdExclusiveLock(databasePath, seconds) {
  const script = [
    "import sqlite3, sys, time",
    "db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)",
    "db.execute('BEGIN EXCLUSIVE')",
    "print('locked', flush=True)",
    "time.sleep(float(sys.argv[2]))",
    "db.execute('COMMIT')",
  ].join("\n");
  const child = spawn("python3", ["-c", script, databasePath, String(seconds)], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (d) => (output += d));
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (d) => (output += d));
  const released = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  await waitFor("the exclusive lock", () => {
    if (child.exitCode !== null) throw new Error(`the lock holder ended: ${output}`);
    return output.includes("locked");
  });
  return {
    released,
    // Lets go at once (a test that has seen enough).
    release() {
      if (child.exitCode === null) child.kill("SIGKILL");
      return released;
    },
  };
}

// SIGTERM, then the exit as {code, signal, ms} within `limit` ms; SIGKILL and null after that.
// Only one signal: a second one during the quit ends the app at once.
export async function terminateTimed(app, limit) {
  const started = Date.now();
  app.process.kill("SIGTERM");
  return exitWithin(app, limit, started);
}

// The exit of an app already told to quit, timed from `started`.
export async function exitWithin(app, limit, started = Date.now()) {
  app.control?.close();
  const ended = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r(null), limit))]);
  if (ended === null) {
    app.process.kill("SIGKILL");
    await app.exited;
    return null;
  }
  return { ...ended, ms: Date.now() - started };
}

export async function sql(databasePath, query) {
  const { stdout } = await run("sqlite3", [databasePath, query]);
  return stdout.trim();
}

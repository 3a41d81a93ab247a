// Settings at start, one instance at a time, storage that outlives the process.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, waitFor } from "./support/app.mjs";

function launchSecond(dataHome) {
  const child = spawn(process.env.INKVEIL_BIN, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome },
    stdio: "ignore",
  });
  return new Promise((resolve) => child.on("exit", (code) => resolve(code)));
}

describe("lifecycle", () => {
  test("start_minimized starts hidden; the settings commands write the file form, keeping other keys", async () => {
    const app = await App.start({ settings: '{"start_minimized": true, "other": 1}' });
    try {
      assert.equal((await app.state("main")).mapped, false);
      assert.deepEqual(await app.invoke("main", "get_start_minimized"), { ok: true, value: true });
      assert.deepEqual(await app.invoke("main", "set_start_minimized", { enabled: false }), {
        ok: true,
        value: null,
      });
      // The file is the user's too: keys the app does not know stay where they were.
      assert.equal(
        readFileSync(join(app.dataFolder, "settings.json"), "utf8"),
        '{\n  "start_minimized": false,\n  "other": 1\n}',
      );
      assert.equal((await app.invoke("main", "toggle_window_visibility")).ok, true);
      await waitFor("overlay shown", async () => (await app.state("main")).mapped);
    } finally {
      await app.dispose();
    }
  });

  test("broken settings start visible and stay untouched", async () => {
    const app = await App.start({ settings: '{"start_minimized": "yes"' });
    try {
      assert.equal((await app.state("main")).mapped, true);
      assert.equal(readFileSync(join(app.dataFolder, "settings.json"), "utf8"), '{"start_minimized": "yes"');
    } finally {
      await app.dispose();
    }
  });

  test("a second launch hands over to the first and brings its overlay forward", async () => {
    const app = await App.start();
    try {
      await app.invoke("main", "toggle_window_visibility");
      await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
      assert.equal(await launchSecond(app.dataHome), 0);
      await waitFor("overlay forward", async () => (await app.state("main")).mapped);
      assert.equal(app.process.exitCode, null, "the first instance runs on");
      assert.deepEqual((await app.control.request({ op: "windows" })).labels.sort(), [
        "cursor-circle-highlight",
        "cursor-highlight",
        "main",
        "timer-toast",
      ]);
    } finally {
      await app.dispose();
    }
  });

  test("local storage is shared by the windows and survives a restart", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      let app = await App.start({ dataHome });
      await app.eval("main", "localStorage.setItem('e2e-key', 'kept'); return null;");
      assert.equal(await app.eval("timer-toast", "return localStorage.getItem('e2e-key')"), "kept");
      const exit = await app.stop();
      assert.deepEqual(exit, { code: 0, signal: null }, "SIGTERM ends the app cleanly");

      app = await App.start({ dataHome });
      try {
        assert.equal(await app.eval("main", "return localStorage.getItem('e2e-key')"), "kept");
      } finally {
        await app.stop();
      }
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });
});

// The real tray item, driven as a tray host drives it over D-Bus, and the alerts of a finished
// countdown as the desktop sees them: notification daemon, windows, processes.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { App, waitFor, run } from "./support/app.mjs";
import {
  childrenOf,
  dunstNotifications,
  LabelWatch,
  lateTrayBusPath,
  processGroup,
  PropertyTrail,
  startDunst,
  startTrayWatcher,
  trayItemOf,
} from "./support/desktop.mjs";

const SOUND = "/usr/share/sounds/freedesktop/stereo/complete.oga";
const ICON_ASSET = fileURLToPath(new URL("../../assets/icons/32x32.png", import.meta.url));

// A stand-in for paplay, first on the app's PATH: logs what it was asked to play, then plays
// "silence" long enough to be caught running.
function fakePlayer() {
  const dir = mkdtempSync(join(tmpdir(), "inkveil-player-"));
  const log = join(dir, "played.log");
  writeFileSync(join(dir, "paplay"), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\nexec sleep 60\n`);
  chmodSync(join(dir, "paplay"), 0o755);
  return {
    dir,
    env: { PATH: `${dir}:${process.env.PATH}` },
    plays: () => {
      try {
        return readFileSync(log, "utf8").split("\n").filter(Boolean);
      } catch {
        return [];
      }
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// The running sound player: the app's child that leads a process group of its own.
async function playerGroup(app) {
  const leader = (await childrenOf(app.process.pid)).find((c) => c.pid === c.pgid && c.comm === "sh");
  return leader ? leader.pgid : null;
}

// A window's rectangle on the screen, as X reports it.
async function windowRect(id) {
  const { stdout } = await run("xwininfo", ["-id", id]);
  const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return {
    x: field("Absolute upper-left X"),
    y: field("Absolute upper-left Y"),
    width: field("Width"),
    height: field("Height"),
  };
}

async function imageSize(file) {
  const { stdout } = await run("identify", ["-format", "%wx%h", file]);
  return stdout;
}

// How many pixels differ between two images, alpha included.
async function differingPixels(a, b) {
  const result = await run("compare", ["-metric", "AE", a, b, "null:"]).catch((error) => error);
  return Number(result.stderr.trim());
}

const timerEntries = async (tray) => {
  const [start, pause, reset] = await Promise.all(
    ["Start Timer", "Pause Timer", "Reset Timer"].map((label) => tray.entry(label)),
  );
  return { start: start.enabled, pause: pause.enabled, reset: reset.enabled };
};

describe("without a tray watcher", () => {
  test("the tray falls back quietly and a countdown still ends with its alerts", async () => {
    const app = await App.start();
    try {
      assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 1 }), { ok: true, value: null });
      await waitFor("the toast", async () => (await app.state("timer-toast")).mapped);
      assert.deepEqual(await app.invoke("timer-toast", "hide_timer_toast"), { ok: true, value: null });
      assert.deepEqual(await app.stop(), { code: 0, signal: null });
      assert.doesNotMatch(app.stderr, /CRITICAL|WARNING/);
    } finally {
      await app.dispose();
    }
  });
});

describe("a tray library that sees the watcher before its bus connection", () => {
  test("the item still registers and its menu works", async () => {
    const watcher = await startTrayWatcher();
    const app = await App.start({ env: { LD_PRELOAD: lateTrayBusPath() } });
    try {
      const tray = await trayItemOf(watcher, app);
      await tray.click("5 minutes");
      await waitFor("the countdown label", async () => (await tray.label()) === "05:00");
    } finally {
      await app.dispose();
      await watcher.stop();
    }
  });
});

describe("the tray over D-Bus", () => {
  let watcher;
  let dunst;
  let player;
  let app;
  let tray;
  before(async () => {
    watcher = await startTrayWatcher();
    dunst = await startDunst();
    player = fakePlayer();
    // The toast's page loads as the app loads it, when a countdown starts.
    app = await App.start({ env: player.env, lazyPages: true });
    tray = await trayItemOf(watcher, app);
  });
  after(async () => {
    await app?.dispose();
    await dunst?.stop();
    await watcher?.stop();
    player?.remove();
  });

  test("the menu holds every item in order, key hints as shortcuts, timer controls idle", async () => {
    const entries = await tray.entries();
    assert.deepEqual(
      entries.map((e) => (e.separator ? "-" : e.shortcut ? `${e.label} [${e.shortcut}]` : e.label)),
      [
        "Start Timer",
        ...["1 minute", "5 minutes", "10 minutes", "15 minutes", "25 minutes", "45 minutes", "60 minutes"],
        "Pause Timer",
        "Reset Timer",
        "-",
        "Show Cursor Highlight [Control+Shift+c]",
        "-",
        "Show Circle Highlight [Control+Shift+x]",
        "-",
        "Pointer Mode: Off [Control+Shift+l]",
        "-",
        "Show/Hide [Control+Shift+d]",
        "Pass Clicks Through [Control+Shift+g]",
        "Move to Next Monitor [Control+Shift+m]",
        "Show Shortcuts [Control+Shift+slash]",
        "Show Instruction",
        "Settings",
        "Quit",
      ],
    );
    assert.deepEqual(await timerEntries(tray), { start: true, pause: false, reset: false });
    assert.equal(await tray.label(), "");
    assert.equal(await tray.property("Title"), "", "no title");
  });

  test("a preset starts the countdown beside the icon; Reset returns to idle", async () => {
    const labels = await LabelWatch.start(tray);
    try {
      await tray.click("5 minutes");
      await waitFor("the first step", () => labels.labels.length >= 2);
      // One step a second from 05:00. On a loaded machine the bus monitor has been seen to miss
      // the very first label (the native tests pin the start title), so the trail may begin a
      // step later, but never anywhere else.
      const seconds = labels.labels.map((l) => Number(l.slice(0, 2)) * 60 + Number(l.slice(3)));
      assert.ok([300, 299].includes(seconds[0]), `first label ${labels.labels[0]}`);
      assert.equal(seconds[1], seconds[0] - 1, `labels ${labels.labels}`);
      assert.deepEqual(await timerEntries(tray), { start: false, pause: true, reset: true });

      await tray.click("Pause Timer");
      await waitFor("Resume offered", async () => (await tray.entries()).some((e) => e.label === "Resume Timer"));
      await tray.click("Reset Timer");
      await waitFor("no title", async () => (await tray.label()) === "");
      assert.deepEqual(await timerEntries(tray), { start: true, pause: false, reset: false });
    } finally {
      await labels.stop();
    }
  });

  test("a countdown from the page ends with label, icon beat, notification, toast and sound; dismissing stops them", async () => {
    const base = await tray.property("IconName");
    const themePath = await tray.property("IconThemePath");
    assert.equal(
      await differingPixels(join(themePath, `${base}.png`), ICON_ASSET),
      0,
      "the tray shows the embedded icon, every pixel and its alpha unchanged",
    );
    const labels = await LabelWatch.start(tray);
    const icons = new PropertyTrail(tray, "IconName");
    try {
      assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 2 }), { ok: true, value: null });
      await waitFor("the toast", async () => (await app.state("timer-toast")).mapped);
      // The tray says nothing of where its icon is, and dunst shows top right: the toast goes to
      // the work area's bottom-right corner (12 px in, above the pass-through badge), clear of
      // the timer's own notification and of the overlay's controls.
      const toast = await app.state("timer-toast");
      assert.deepEqual([toast.x, toast.y, toast.width, toast.height], [1280 - 320 - 12, 800 - 200 - 48, 320, 200]);
      const bubble = await waitFor("dunst's notification on screen", async () => {
        const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--class", "Dunst"]).catch(() => ({ stdout: "" }));
        const [id] = stdout.split("\n").filter(Boolean);
        return id ? windowRect(id) : null;
      });
      assert.ok(
        bubble.x >= toast.x + toast.width || toast.x >= bubble.x + bubble.width ||
          bubble.y >= toast.y + toast.height || toast.y >= bubble.y + bubble.height,
        `toast ${JSON.stringify(toast)} and notification ${JSON.stringify(bubble)} overlap`,
      );
      await waitFor("the toast's page", () =>
        app.eval("timer-toast", "return document.body.innerText.includes(\"Time's up\")"),
      );
      await waitFor("the title cleared", () => labels.labels.at(-1) === "");
      // As above, the monitor may miss the very first label.
      const trail = labels.labels.slice(0, labels.labels.indexOf("")).join();
      assert.ok(["00:02,00:01", "00:01"].includes(trail), `labels ${labels.labels}`);

      await waitFor("the notification in dunst", async () =>
        (await dunstNotifications()).some((n) => n.summary === "Inkveil Timer" && n.body === "Time's up!"),
      );

      const pgid = await waitFor("the sound player", () => playerGroup(app));
      assert.deepEqual(player.plays(), [SOUND], "the sound file reaches the player as one argument");
      assert.ok((await processGroup(pgid)).some((p) => p.comm === "sleep"), "the play runs in its group");

      await waitFor("the heartbeat over", () => icons.values.length > 1 && icons.values.at(-1) === base, {
        timeout: 10000,
      });
      const frames = [...new Set(icons.values.filter((name) => name !== base))];
      assert.equal(frames.length, 2, `a large and a small frame (saw ${icons.values.join(", ")})`);
      for (const frame of frames) assert.equal(await imageSize(join(themePath, `${frame}.png`)), "22x22");

      assert.deepEqual(await app.invoke("timer-toast", "hide_timer_toast"), { ok: true, value: null });
      assert.equal((await app.state("timer-toast")).mapped, false);
      await waitFor("the player's whole group ended", async () => (await processGroup(pgid)).length === 0);
      await waitFor("the player reaped", async () =>
        (await childrenOf(app.process.pid)).every((c) => c.pid !== pgid),
      );
    } finally {
      await icons.stop();
      await labels.stop();
    }
  });

  test("the toast dismisses itself about ten seconds after it shows, stopping the sound", async () => {
    assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 1 }), { ok: true, value: null });
    await waitFor("the toast", async () => (await app.state("timer-toast")).mapped);
    const pgid = await waitFor("the sound player", () => playerGroup(app));
    await waitFor("the toast gone", async () => !(await app.state("timer-toast")).mapped, { timeout: 20000 });
    await waitFor("the player's group ended", async () => (await processGroup(pgid)).length === 0);
  });
});

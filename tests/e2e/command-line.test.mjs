// The command line from outside: actions reaching the running instance (or starting it), the
// same actions over the session bus, one instance per data folder, and what needs no display.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, run, waitFor } from "./support/app.mjs";
import { startTrayWatcher, trayItemOf } from "./support/desktop.mjs";

// Runs inkveil with these arguments; resolves with its status and output once it exits.
function inkveil(args, env = {}) {
  const child = spawn(process.env.INKVEIL_BIN, args, {
    env: { ...process.env, ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (d) => (stdout += d));
  child.stderr.on("data", (d) => (stderr += d));
  return new Promise((resolve) =>
    child.on("exit", (code, signal) => resolve({ code, signal, stdout, stderr, pid: child.pid })),
  );
}

// A countdown label of about this many minutes: it may have ticked a few times already.
const countdownNear = (label, minutes) => {
  const m = /^(\d+):(\d\d)$/.exec(label ?? "");
  const seconds = m ? Number(m[1]) * 60 + Number(m[2]) : -1;
  return seconds <= minutes * 60 && seconds > minutes * 60 - 30;
};

// With no display and no session bus, as from a plain terminal or a build machine.
const headless = { DISPLAY: "", WAYLAND_DISPLAY: "", DBUS_SESSION_BUS_ADDRESS: "" };

describe("the command line without a running instance", () => {
  test("--version and --help answer without a display", async () => {
    const version = await inkveil(["--version"], headless);
    assert.equal(version.code, 0);
    assert.match(version.stdout, /^Inkveil \d+\.\d+\.\d+\n$/);
    const help = await inkveil(["--help"], headless);
    assert.equal(help.code, 0);
    for (const option of ["--toggle", "--toggle-ring", "--timer MINUTES", "--quit"]) {
      assert.ok(help.stdout.includes(option), option);
    }
    assert.equal(help.stderr, "");
  });

  test("bad options and values exit 2 with one line and start nothing", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      for (const args of [["--timer", "0"], ["--timer", "abc"], ["--timer"], ["--nope"], ["x"]]) {
        const result = await inkveil(args, { XDG_DATA_HOME: dataHome });
        assert.equal(result.code, 2, args.join(" "));
        assert.match(result.stderr, /^inkveil: [^\n]+\n$/, args.join(" "));
        assert.equal(result.stdout, "");
      }
      assert.equal(existsSync(join(dataHome, "app.inkveil.Inkveil")), false, "nothing started");
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });

  test("--quit with nothing running starts nothing", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      const result = await inkveil(["--quit"], { XDG_DATA_HOME: dataHome });
      assert.equal(result.code, 0);
      assert.match(result.stderr, /not running/);
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });
});

describe("actions against a running instance", () => {
  let watcher;
  let app;
  let tray;
  const send = (...args) => inkveil(args, { XDG_DATA_HOME: app.dataHome });
  before(async () => {
    watcher = await startTrayWatcher();
    app = await App.start();
    tray = await trayItemOf(watcher, app);
  });
  after(async () => {
    await app?.dispose();
    await watcher?.stop();
  });

  const mapped = async (label) => (await app.state(label)).mapped;
  const cases = [
    { args: ["--toggle"], what: "overlay hidden", done: async () => !(await mapped("main")) },
    { args: ["--toggle"], what: "overlay shown", done: () => mapped("main") },
    { args: ["--toggle-ring"], what: "ring shown", done: () => mapped("cursor-highlight") },
    { args: ["--toggle-ring"], what: "ring gone", done: async () => !(await mapped("cursor-highlight")) },
    { args: ["--toggle-disc"], what: "disc shown", done: () => mapped("cursor-circle-highlight") },
    { args: ["--toggle-disc"], what: "disc gone", done: async () => !(await mapped("cursor-circle-highlight")) },
    { args: ["--timer", "5"], what: "label 05:00", done: async () => countdownNear(await tray.label(), 5) },
    { args: ["--timer=999"], what: "label 999:00", done: async () => countdownNear(await tray.label(), 999) },
    { args: ["--timer-pause"], what: "pause item says resume", done: async () => (await tray.entries()).some((e) => e.label === "Resume Timer") },
    { args: ["--timer-reset"], what: "label gone", done: async () => !(await tray.label()) },
  ];
  for (const { args, what, done } of cases) {
    test(`${args.join(" ")}: ${what}, and the second process exits at once`, async () => {
      const result = await send(...args);
      assert.equal(result.code, 0, result.stderr);
      assert.equal(result.stderr, "");
      await waitFor(what, done);
      assert.equal(app.process.exitCode, null);
    });
  }

  test("--settings and --shortcuts bring the overlay forward with their view", async () => {
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await mapped("main")));
    assert.equal((await send("--shortcuts")).code, 0);
    await waitFor("overlay shown", () => mapped("main"));
    await waitFor("the shortcuts reference", () =>
      app.eval("main", "return document.body.innerText.includes('Keyboard Shortcuts')"),
    );
    assert.equal((await send("--settings")).code, 0);
    await waitFor("the settings dialog", () =>
      app.eval("main", "return !!document.querySelector('[data-testid=settings-dialog]')"),
    );
  });

  test("the actions are application actions on the session bus", async () => {
    const { stdout } = await run("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus",
      "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"]);
    const id = stdout.match(/'(app\.inkveil\.Inkveil\.Data_[0-9a-f]{16})'/)?.[1];
    assert.ok(id, `instance on the bus: ${stdout}`);
    const path = "/" + id.replaceAll(".", "/");
    const list = await run("gdbus", ["call", "--session", "--dest", id, "--object-path", path,
      "--method", "org.gtk.Actions.List"]);
    for (const name of ["toggle", "toggle-ring", "toggle-disc", "timer", "quit"]) {
      assert.ok(list.stdout.includes(`'${name}'`), name);
    }
    await run("gapplication", ["action", id, "timer", "7"]);
    await waitFor("label 07:00", async () => countdownNear(await tray.label(), 7));
    await run("gapplication", ["action", id, "timer-reset"]);
    await waitFor("label gone", async () => !(await tray.label()));
  });

  test("--export-page of an empty page exits 1 with the page's reason", async () => {
    const dir = mkdtempSync(join(tmpdir(), "inkveil-empty-export-"));
    try {
      const file = join(dir, "empty.png");
      const result = await send("--export-page", file);
      assert.equal(result.code, 1, result.stderr);
      assert.match(result.stderr, new RegExp(`^inkveil: cannot export the page to ${file}: .*nothing.*\\n$`, "i"));
      assert.equal(existsSync(file), false);
      assert.equal(app.process.exitCode, null);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test("a plain second start raises the first and says so", async () => {
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await mapped("main")));
    const result = await send();
    assert.equal(result.code, 0);
    assert.match(result.stderr, /^inkveil: already running[^\n]*\n$/);
    await waitFor("overlay forward", () => mapped("main"));
  });
});

describe("instances and data folders", () => {
  test("another data folder runs its own instance beside the first", async () => {
    const first = await App.start();
    try {
      const second = await App.start();
      try {
        assert.equal(first.process.exitCode, null);
        assert.equal(second.process.exitCode, null);
        assert.notEqual(first.process.pid, second.process.pid);
        assert.equal(await second.eval("main", "return localStorage.getItem('x')"), null);
      } finally {
        await second.dispose();
      }
    } finally {
      await first.dispose();
    }
  });

  test("--timer starts the app first; --quit saves the page and ends it", async () => {
    const watcher = await startTrayWatcher();
    const app = await App.start({ args: ["--timer", "5"] });
    try {
      const tray = await trayItemOf(watcher, app);
      await waitFor("label 05:00", async () => countdownNear(await tray.label(), 5));
      await app.eval("main", "window.__inkveilBeforeQuit = async () => { localStorage.setItem('saved-by-quit', 'yes'); return true; }; return null;");
      const quit = await inkveil(["--quit"], { XDG_DATA_HOME: app.dataHome });
      assert.equal(quit.code, 0, quit.stderr);
      const exit = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r(null), 10000))]);
      assert.deepEqual(exit, { code: 0, signal: null }, "ended within 10 s");
      const again = await App.start({ dataHome: app.dataHome });
      try {
        assert.equal(await again.eval("main", "return localStorage.getItem('saved-by-quit')"), "yes");
      } finally {
        await again.stop();
      }
    } finally {
      await app.dispose();
      await watcher.stop();
    }
  });
});

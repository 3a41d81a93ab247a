// The desktop services around the app in its tests: a tray watcher and a key grabber (the test
// helper built beside the app), dunst as the notification daemon, the tray item over D-Bus,
// process groups and X keyboard input.
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { run, waitFor } from "./app.mjs";

export const helperPath = () =>
  process.env.INKVEIL_TEST_HELPER ?? join(dirname(process.env.INKVEIL_BIN), "inkveil-test-helper");

// A long-running child that reports JSON lines on stdout; ready once it printed {"ready": true}.
export class Reporter {
  static async start(command, args, { ready = (line) => line.ready === true } = {}) {
    const reporter = new Reporter(command, args);
    await reporter.next(ready, `${command} ${args.join(" ")} ready`);
    return reporter;
  }

  constructor(command, args) {
    this.lines = [];
    this.stderr = "";
    this.process = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"] });
    this.exited = new Promise((resolve) => this.process.on("exit", (code) => resolve(code)));
    let buffer = "";
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (chunk) => {
      buffer += chunk;
      let newline;
      while ((newline = buffer.indexOf("\n")) >= 0) {
        const line = buffer.slice(0, newline);
        buffer = buffer.slice(newline + 1);
        try {
          this.lines.push(JSON.parse(line));
        } catch {
          this.lines.push({ text: line });
        }
      }
    });
    this.process.stderr.setEncoding("utf8");
    this.process.stderr.on("data", (d) => (this.stderr += d));
  }

  // The first line (from the start) that satisfies predicate.
  next(predicate, what, timeout) {
    return waitFor(
      what,
      () => {
        if (this.process.exitCode !== null) {
          throw new Error(`exited with ${this.process.exitCode}: ${this.stderr}`);
        }
        return this.lines.find(predicate);
      },
      { timeout },
    );
  }

  async stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill();
    await this.exited;
  }
}

// A library that, preloaded into the app, delays the tray library's bus connection.
export const lateTrayBusPath = () => join(dirname(helperPath()), "libinkveil-late-tray-bus.so");

export const startTrayWatcher = () => Reporter.start(helperPath(), ["tray-watcher"]);
// With a server name, the daemon says it is that server (its bubbles' corner goes with it).
export const startSilentNotifications = (serverName) =>
  Reporter.start(helperPath(), ["silent-notifications", ...(serverName ? [serverName] : [])]);
export const grabKey = (combination) => Reporter.start(helperPath(), ["grab-key", combination]);

async function gdbus(dest, path, method, ...args) {
  const { stdout } = await run("gdbus", [
    "call", "--session", "--dest", dest, "--object-path", path, "--method", method, "--", ...args,
  ]);
  return stdout.trim();
}

// The text of a GVariant string as gdbus prints it, unquoted.
const unquote = (text) => text.replace(/\\t/g, "\t").replace(/\\'/g, "'").replace(/\\\\/g, "\\");

// One dbusmenu entry from the props that gdbus prints, e.g. {'enabled': <false>, 'label': <'x'>};
// its shortcut, e.g. <[['Control', 'Shift', 'c']]>, as "Control+Shift+c".
function parseEntry(id, props) {
  const entry = { id, label: "", enabled: true, separator: false, shortcut: "" };
  for (const [, key, value] of props.matchAll(/'([\w-]+)': <(.*?)>(?=, '|$)/g)) {
    if (key === "label") entry.label = unquote(value.slice(1, -1));
    if (key === "enabled") entry.enabled = value === "true";
    if (key === "type") entry.separator = value === "'separator'";
    if (key === "shortcut") entry.shortcut = [...value.matchAll(/'([^']*)'/g)].map((m) => m[1]).join("+");
  }
  return entry;
}

// The app's tray item as a tray host sees it.
export class TrayItem {
  constructor({ bus, path }) {
    this.bus = bus;
    this.path = path;
  }

  async property(name) {
    const text = await gdbus(this.bus, this.path, "org.freedesktop.DBus.Properties.Get",
      "org.kde.StatusNotifierItem", name);
    const match = text.match(/^\(<(?:objectpath )?'(.*)'>,\)$/s);
    if (!match) throw new Error(`unexpected ${name}: ${text}`);
    return unquote(match[1]);
  }

  label() {
    return this.property("XAyatanaLabel");
  }

  async menuPath() {
    this.menu ??= await this.property("Menu");
    return this.menu;
  }

  // Every entry of the menu and its submenus, in layout order: {id, label, enabled, separator}.
  async entries() {
    const text = await gdbus(this.bus, await this.menuPath(), "com.canonical.dbusmenu.GetLayout",
      "0", "-1", "[]");
    return [...text.matchAll(/\((\d+), \{([^}]*)\}/g)]
      .slice(1) // the root
      .map(([, id, props]) => parseEntry(Number(id), props));
  }

  async entry(label) {
    const found = (await this.entries()).find((e) => e.label === label);
    if (!found) throw new Error(`no menu entry "${label}"`);
    return found;
  }

  // As a tray host does when the user chooses the entry.
  async click(label) {
    const { id } = await this.entry(label);
    await gdbus(this.bus, await this.menuPath(), "com.canonical.dbusmenu.Event",
      String(id), "clicked", "<0>", "0");
  }
}

async function busPid(name) {
  const { stdout } = await run("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus",
    "--object-path", "/org/freedesktop/DBus", "--method",
    "org.freedesktop.DBus.GetConnectionUnixProcessID", name]);
  return Number(stdout.match(/uint32 (\d+)/)[1]);
}

// The app's item, once it has registered with the watcher.
// On failure it tells what the watcher heard and what the app said.
export async function trayItemOf(watcher, app) {
  try {
    return await waitFor("the app's tray item", async () => {
      for (const line of watcher.lines.filter((l) => l.bus)) {
        if ((await busPid(line.bus).catch(() => 0)) === app.process.pid) return new TrayItem(line);
      }
      return null;
    });
  } catch (error) {
    error.message += `\nwatcher heard: ${JSON.stringify(watcher.lines)} ${watcher.stderr}`;
    error.message += `\napp stderr: ${app.stderr}`;
    throw error;
  }
}

async function notificationDaemonRunning() {
  const { stdout } = await run("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus",
    "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
    "org.freedesktop.Notifications"]);
  return stdout.includes("true");
}

// dunst on the test display, with its default configuration. The bus may already have started
// it on demand for an earlier notification; that one is used then, and left to the bus.
export async function startDunst() {
  if (await notificationDaemonRunning()) return { stop: async () => {} };
  const dunst = new Reporter("dunst", []);
  await waitFor("dunst on the bus", notificationDaemonRunning);
  return dunst;
}

// Summaries and bodies of the notifications dunst has shown, closing the ones on screen.
export async function dunstNotifications() {
  await run("dunstctl", ["close-all"]);
  const { stdout } = await run("dunstctl", ["history"]);
  return JSON.parse(stdout).data.flat().map((n) => ({ summary: n.summary.data, body: n.body.data }));
}

// Processes whose process group is pgid: [{pid, stat, comm}].
export async function processGroup(pgid) {
  const { stdout } = await run("ps", ["-e", "-o", "pid=,pgid=,stat=,comm="]);
  return stdout
    .split("\n")
    .map((l) => l.trim().split(/\s+/))
    .filter((f) => f.length >= 4 && Number(f[1]) === pgid)
    .map(([pid, , stat, comm]) => ({ pid: Number(pid), stat, comm }));
}

// Children of pid: [{pid, pgid, stat, comm}].
export async function childrenOf(pid) {
  const { stdout } = await run("ps", ["--ppid", String(pid), "-o", "pid=,pgid=,stat=,comm="]).catch(
    () => ({ stdout: "" }),
  );
  return stdout
    .split("\n")
    .map((l) => l.trim().split(/\s+/))
    .filter((f) => f.length >= 4)
    .map(([p, pgid, stat, comm]) => ({ pid: Number(p), pgid: Number(pgid), stat, comm }));
}

// Keyboard focus on the root window: keys then go to no application window.
export async function focusNothing() {
  const { stdout } = await run("xwininfo", ["-root"]);
  const root = stdout.match(/Window id: (0x[0-9a-f]+)/)[1];
  await run("xdotool", ["windowfocus", "--sync", root]).catch(() => {});
}

// Counts the map and unmap notifications of an X window, as seen by another client.
export class MapWatch {
  constructor(xid) {
    this.events = [];
    this.process = spawn("stdbuf", ["-oL", "xev", "-id", String(xid), "-event", "structure"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (chunk) => {
      for (const [, kind] of chunk.matchAll(/^(Map|Unmap)Notify event/gm)) this.events.push(kind);
    });
  }

  async stop() {
    this.process.kill();
    await this.exited;
  }
}

// The labels a tray item announces (XAyatanaNewLabel), in order.
export class LabelWatch {
  static async start(item) {
    const watch = new LabelWatch(item);
    // gdbus prints this once it has subscribed.
    await waitFor("the bus monitor", () => watch.output.includes("Monitoring signals"));
    return watch;
  }

  constructor(item) {
    this.labels = [];
    this.output = "";
    this.process = spawn(
      "stdbuf",
      ["-oL", "gdbus", "monitor", "--session", "--dest", item.bus, "--object-path", item.path],
      { stdio: ["ignore", "pipe", "ignore"] },
    );
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (chunk) => {
      this.output += chunk;
      for (const [, label] of chunk.matchAll(/XAyatanaNewLabel \('((?:[^'\\]|\\.)*)', /g)) {
        this.labels.push(unquote(label));
      }
    });
  }

  async stop() {
    this.process.kill();
    await this.exited;
  }
}

// Every distinct value a property of the tray item takes while polled, until stop().
export class PropertyTrail {
  constructor(item, name) {
    this.values = [];
    this.running = true;
    this.done = (async () => {
      while (this.running) {
        const value = await item.property(name).catch(() => undefined);
        if (value !== undefined && value !== this.values.at(-1)) this.values.push(value);
        await new Promise((r) => setTimeout(r, 20));
      }
    })();
  }

  async stop() {
    this.running = false;
    await this.done;
  }
}

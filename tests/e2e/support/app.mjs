// Starts the real app on the test display and drives it through its test-only control socket.
import { spawn, execFile } from "node:child_process";
import { chmodSync, mkdtempSync, rmSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createConnection } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { descendants } from "../../../bench/process-tree.mjs";

const run = promisify(execFile);
export const APP_ID = "app.inkveil.Inkveil";
export const LABELS = ["main", "cursor-highlight", "cursor-circle-highlight", "timer-toast"];

export async function waitFor(what, probe, { timeout = 15000, interval = 50 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await new Promise((r) => setTimeout(r, interval));
  }
}

// As root the folder is made read-only by a read-only bind mount in a mount namespace of the
// app's own (folder permissions do not bind root). A watcher in that namespace turns it writable
// once the trigger file appears and answers with trigger.done or trigger.failed: entering the
// namespace from outside (setns) is not allowed in every sandbox the tests run in.
function readOnlyLaunch(bin, folder, trigger) {
  if (process.getuid?.() !== 0) {
    chmodSync(folder, 0o555);
    return [bin, []];
  }
  const script = `mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" || exit 1
(
  while [ ! -e "$3" ]; do kill -0 $$ 2>/dev/null || exit 0; sleep 0.05; done
  if error=$(mount -o remount,rw,bind "$1" "$1" 2>&1); then : >"$3.done"; else echo "$error" >"$3.failed"; fi
) </dev/null >/dev/null 2>&1 &
exec "$2"`;
  return ["unshare", ["--mount", "sh", "-c", script, "sh", folder, bin, trigger]];
}

class ControlClient {
  constructor(socket) {
    this.socket = socket;
    this.buffer = "";
    this.pending = [];
    socket.setEncoding("utf8");
    socket.on("data", (chunk) => {
      this.buffer += chunk;
      let newline;
      while ((newline = this.buffer.indexOf("\n")) >= 0) {
        const line = this.buffer.slice(0, newline);
        this.buffer = this.buffer.slice(newline + 1);
        this.pending.shift()?.resolve(JSON.parse(line));
      }
    });
    socket.on("close", () => {
      for (const p of this.pending.splice(0)) p.reject(new Error("control socket closed"));
    });
  }
  request(message) {
    return new Promise((resolve, reject) => {
      this.pending.push({ resolve, reject });
      this.socket.write(JSON.stringify(message) + "\n");
    });
  }
  close() {
    this.socket.destroy();
  }
}

export function connect(path) {
  return new Promise((resolve, reject) => {
    const socket = createConnection(path, () => resolve(new ControlClient(socket)));
    socket.once("error", reject);
  });
}

export class App {
  // readOnly: a folder the app sees read-only (for root, through a read-only bind mount in a
  // mount namespace of its own, as folder permissions do not bind root). args: the command line.
  // waitForPages: waits for the overlay's page and, unless lazyPages, has the ring's, the disc's
  // and the toast's pages loaded at once (the app loads them on first use) and waits for them.
  static async start({
    dataHome,
    settings,
    env = {},
    args = [],
    waitForPages = true,
    lazyPages = false,
    readOnly,
  } = {}) {
    const app = new App(dataHome, settings, env, args);
    app.readOnly = readOnly;
    await app.launch(waitForPages, lazyPages);
    return app;
  }

  constructor(dataHome, settings, env, args = []) {
    this.args = args;
    this.ownsData = !dataHome;
    this.dataHome = dataHome ?? mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    this.socketPath = join(mkdtempSync(join(tmpdir(), "inkveil-ctl-")), "control.sock");
    this.env = env;
    this.stderr = "";
    if (settings !== undefined) {
      mkdirSync(this.dataFolder, { recursive: true });
      writeFileSync(join(this.dataFolder, "settings.json"), settings);
    }
  }

  get dataFolder() {
    return join(this.dataHome, APP_ID);
  }

  get writableTrigger() {
    return join(this.socketPath, "..", "writable");
  }

  // Undoes start's readOnly while the app runs.
  async makeWritable() {
    if (process.getuid?.() !== 0) {
      chmodSync(this.readOnly, 0o755);
      return;
    }
    writeFileSync(this.writableTrigger, "");
    await waitFor("the folder writable", () => {
      if (existsSync(`${this.writableTrigger}.failed`)) {
        throw new Error(readFileSync(`${this.writableTrigger}.failed`, "utf8"));
      }
      return existsSync(`${this.writableTrigger}.done`);
    });
  }

  async launch(waitForPages, lazyPages = false) {
    const bin = process.env.INKVEIL_BIN;
    if (!bin) throw new Error("INKVEIL_BIN is not set");
    const [command, args] = this.readOnly
      ? readOnlyLaunch(bin, this.readOnly, this.writableTrigger)
      : [bin, []];
    this.process = spawn(command, [...args, ...this.args], {
      env: {
        ...process.env,
        XDG_DATA_HOME: this.dataHome,
        INKVEIL_CONTROL_SOCKET: this.socketPath,
        ...this.env,
      },
      stdio: ["ignore", "ignore", "pipe"],
    });
    this.process.stderr.setEncoding("utf8");
    this.process.stderr.on("data", (d) => (this.stderr += d));
    this.exited = new Promise((resolve) =>
      this.process.on("exit", (code, signal) => resolve({ code, signal })),
    );
    await waitFor("the control socket", () => existsSync(this.socketPath));
    this.control = await waitFor("a control connection", () => connect(this.socketPath));
    if (waitForPages) {
      await this.pageRendered("main");
      if (!lazyPages) await this.loadSmallPages();
    }
  }

  // Has the ring's, the disc's and the toast's pages loaded, which the app loads on first use,
  // and waits for them.
  async loadSmallPages() {
    for (const label of LABELS.slice(1)) {
      const answer = await this.control.request({ op: "load", window: label });
      if (!answer.ok) throw new Error(`cannot load the ${label} page: ${answer.error}`);
      await this.pageRendered(label);
    }
  }

  async pageRendered(label) {
    await waitFor(`the ${label} page`, async () => {
      const r = await this.control.request({
        op: "eval",
        window: label,
        script: "return document.readyState === 'complete' && !!document.getElementById('root')?.firstChild",
      });
      return r.ok && r.value === true;
    });
  }

  async eval(window, script) {
    const answer = await this.control.request({ op: "eval", window, script });
    if (!answer.ok) throw new Error(answer.error);
    return answer.value;
  }

  // Calls a bridge command from a window's page as the page's bridge does (JSON text both ways,
  // a string answer as {text}); answers {ok, value} or {ok: false, error}.
  async invoke(window, cmd, args = {}) {
    const message = JSON.stringify(JSON.stringify({ cmd, args }));
    return this.eval(
      window,
      `try {
         const reply = await window.webkit.messageHandlers.inkveil.postMessage(${message});
         return { ok: true, value: typeof reply === "string" ? JSON.parse(reply) : reply.text };
       } catch (e) { return { ok: false, error: String(e && e.message || e) }; }`,
    );
  }

  async state(window) {
    const answer = await this.control.request({ op: "state", window });
    if (!answer.ok) throw new Error(answer.error);
    return answer;
  }

  async stop() {
    this.control?.close();
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill("SIGTERM");
    }
    const result = await Promise.race([
      this.exited,
      new Promise((r) => setTimeout(() => r(null), 10000)),
    ]);
    if (result === null) {
      this.process.kill("SIGKILL");
      await this.exited;
    }
    rmSync(join(this.socketPath, ".."), { recursive: true, force: true });
    return result;
  }

  // kill -9 of the whole process tree (the app, its web and network processes), as a crash or
  // a killed session would end it: nothing gets to save on its way out.
  async killTree() {
    this.control?.close();
    for (const pid of descendants(this.process.pid)) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {} // gone meanwhile
    }
    await this.exited;
    rmSync(join(this.socketPath, ".."), { recursive: true, force: true });
  }

  get databasePath() {
    return join(this.dataFolder, "workspace.sqlite");
  }

  async dispose() {
    await this.stop();
    if (this.ownsData) rmSync(this.dataHome, { recursive: true, force: true });
  }
}

// X11 facts as tools outside the app see them: the top-level windows whose WM_WINDOW_ROLE is role.
// The centre, in page pixels, of what a selector finds in the overlay page, once it has stopped
// moving: the sidebar and its toggle slide, and a centre read mid-slide sends a click elsewhere.
export async function restingCentreOf(app, selector) {
  let last = "";
  return waitFor(`${selector} at rest`, async () => {
    const centre = await app.eval(
      "main",
      `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
       return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];`,
    );
    const settled = centre.join() === last;
    last = centre.join();
    if (!settled) await new Promise((done) => setTimeout(done, 100));
    return settled && centre;
  });
}

export async function xWindowsWithRole(role) {
  const { stdout } = await run("xwininfo", ["-root", "-children"]);
  const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => m[1]);
  const found = [];
  for (const id of ids) {
    try {
      const { stdout: prop } = await run("xprop", ["-id", id, "WM_WINDOW_ROLE"]);
      if (prop.trim() === `WM_WINDOW_ROLE(STRING) = "${role}"`) found.push(id);
    } catch {}
  }
  return found;
}

export async function rootPixel(x, y) {
  const { stdout } = await run("import", [
    "-window", "root", "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-",
  ]);
  const m = stdout.match(/\((\d+),(\d+),(\d+)/);
  return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
}

export { run };

// The workspace as the app's store holds it, read through the store's own bridge commands.
export async function storedWorkspace(app) {
  const answer = await app.invoke("main", "load_workspace");
  if (!answer.ok) throw new Error(answer.error);
  // The start lists pages by their list fields; each drawing is read on its own.
  for (const chat of answer.value.chats) {
    for (const [i, { id }] of chat.pages.entries()) {
      const page = await app.invoke("main", "load_page", { id });
      if (!page.ok) throw new Error(page.error);
      chat.pages[i] = JSON.parse(page.value);
    }
  }
  return answer.value;
}

// The freehand strokes stored, counted with the sqlite3 tool: each element is a row of its own.
export const STORED_STROKES_SQL = "SELECT count(*) FROM elements WHERE element ->> 'type' = 'freedraw'";

// What SQLite says of the database file: "ok" when it is sound.
export async function integrityOf(databasePath) {
  const { stdout } = await run("python3", [
    "-c",
    "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute('PRAGMA integrity_check').fetchone()[0])",
    databasePath,
  ]);
  return stdout.trim();
}

// The page's canvas has taken its page and reported: it takes input only from then on.
const CANVAS_READY =
  "return !!document.querySelector('[data-testid=tutorial-canvas][aria-busy=false] .excalidraw canvas')";

// A first start runs the guided tour, which dims the screen; marks it done and reloads once.
export async function skipTour(app) {
  await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
  await app.eval(
    "main",
    `localStorage.setItem("inkveil_tutorial_completed", "true");
     window.__beforeReload = true; location.reload(); return null;`,
  );
  await waitFor("the reloaded canvas", () =>
    app.eval("main", `if (window.__beforeReload) return false; ${CANVAS_READY}`),
  );
}

// A real pointer stroke across the middle of the overlay, seen on screen.
export async function drawStroke() {
  await run("xdotool", ["mousemove", "400", "400", "mousedown", "1"]);
  for (const [x, y] of [[450, 420], [500, 440], [550, 460], [600, 480]]) {
    await run("xdotool", ["mousemove", String(x), String(y)]);
  }
  await run("xdotool", ["mouseup", "1"]);
  await waitFor("the red stroke on screen", () => redNear(500, 440));
}

// Any clearly red pixel in a small box around (x, y).
export async function redNear(x, y) {
  const { stdout } = await run("import", ["-window", "root", "-crop", `24x24+${x - 12}+${y - 12}`, "-depth", "8", "txt:-"]);
  return [...stdout.matchAll(/\((\d+),(\d+),(\d+)/g)].some(([, r, g, b]) => r > 180 && g < 90 && b < 90);
}

// Runs body with a fresh data folder of its own, removed afterwards.
export async function withDataHome(body) {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
  try {
    await body(dataHome);
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
}

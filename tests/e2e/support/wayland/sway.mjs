// A headless sway session for the app tests: its own user (sway refuses root), runtime folder,
// session bus and data folder; a virtual pointer, wtype for keys and grim for screenshots.
import { execFile } from "node:child_process";
import { chmodSync, chownSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { promisify } from "node:util";
import { connect, waitFor } from "../app.mjs";
import { Child } from "../child.mjs";

const run = promisify(execFile);
const TEST_USER = "inkveil-wayland-test";
export const WIDTH = 1920;
export const HEIGHT = 1080;

// The user the session runs as: a throwaway system user when the tests run as root.
async function sessionUser() {
  if (process.getuid() !== 0) return { uid: process.getuid(), gid: process.getgid() };
  try {
    await run("id", ["-u", TEST_USER]);
  } catch {
    await run("useradd", ["--system", "--no-create-home", "--shell", "/usr/sbin/nologin", TEST_USER]);
  }
  const uid = Number((await run("id", ["-u", TEST_USER])).stdout);
  const gid = Number((await run("id", ["-g", TEST_USER])).stdout);
  return { uid, gid };
}

export class SwaySession {
  static async start({ bin, helpers, bindings }) {
    const session = new SwaySession(bin, helpers);
    await session.launch(bindings);
    return session;
  }

  constructor(bin, helpers) {
    this.bin = bin;
    this.helpers = helpers;
    this.helperNames = ["inkveil-test-virtual-pointer", "inkveil-test-native-window"];
    this.children = [];
  }

  // argv run as the session's user with only the session's environment.
  command(argv, extra = {}) {
    const env = {
      PATH: "/usr/bin:/bin",
      HOME: this.home,
      XDG_RUNTIME_DIR: this.runtime,
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${this.runtime}/bus`,
      XDG_DATA_HOME: this.dataHome,
      ...(this.display ? { WAYLAND_DISPLAY: this.display } : {}),
      ...extra,
    };
    if (process.getuid() !== 0) return { argv, env: { ...env, LANG: process.env.LANG ?? "C.UTF-8" } };
    const { uid, gid } = this.user;
    return { argv: ["setpriv", `--reuid=${uid}`, `--regid=${gid}`, "--init-groups", ...argv], env };
  }

  spawn(argv, extra = {}, options = {}) {
    const { argv: full, env } = this.command(argv, extra);
    const child = new Child(full, env, options);
    this.children.push(child);
    return child;
  }

  async run(argv, extra = {}) {
    const { argv: full, env } = this.command(argv, extra);
    return run(full[0], full.slice(1), { env, encoding: "buffer", maxBuffer: 64 * 1024 * 1024 });
  }

  async launch(bindingsFor) {
    this.user = await sessionUser();
    this.root = mkdtempSync(join(tmpdir(), "inkveil-sway-"));
    chmodSync(this.root, 0o755);
    this.home = join(this.root, "home");
    this.runtime = join(this.root, "runtime");
    this.dataHome = join(this.root, "data");
    this.controlDir = join(this.root, "control");
    for (const folder of [this.home, this.runtime, this.dataHome, this.controlDir]) {
      mkdirSync(folder, { mode: 0o700 });
      chownSync(folder, this.user.uid, this.user.gid);
    }
    // The session's user may not reach the build folder (a checkout under /root): it runs copies.
    const programs = join(this.root, "bin");
    mkdirSync(programs, { mode: 0o755 });
    for (const program of [this.bin, ...this.helperNames.map((name) => join(this.helpers, name))]) {
      copyFileSync(program, join(programs, basename(program)));
      chmodSync(join(programs, basename(program)), 0o755);
    }
    this.bin = join(programs, basename(this.bin));
    this.helpers = programs;
    const bus = this.spawn(["dbus-daemon", "--session", "--nofork", `--address=unix:path=${this.runtime}/bus`]);
    await waitFor("the session bus", () => readdirSync(this.runtime).includes("bus"));
    this.bus = bus;

    // The bindings the app prints for sway, in the compositor's configuration.
    this.bindings = (await this.run([this.bin, "--print-bindings", bindingsFor])).stdout.toString();
    const config = join(this.root, "sway.config");
    writeFileSync(
      config,
      [
        `output HEADLESS-1 resolution ${WIDTH}x${HEIGHT} position 0 0`,
        "xwayland disable",
        "seat seat0 fallback true",
        "default_border none",
        "focus_follows_mouse no",
        this.bindings,
      ].join("\n"),
    );
    this.sway = this.spawn(["sway", "-c", config], {
      WLR_BACKENDS: "headless",
      WLR_LIBINPUT_NO_DEVICES: "1",
      WLR_RENDERER: "pixman",
    });
    this.display = await waitFor("the sway socket", () =>
      readdirSync(this.runtime).find((name) => /^wayland-\d+$/.test(name)),
    );
    this.pointer = this.spawn([join(this.helpers, "inkveil-test-virtual-pointer"), String(WIDTH), String(HEIGHT)], {}, { stdin: true });
    await waitFor("the virtual pointer", () => this.pointer.output.includes("ready"));
    // The first key after a keyboard connects can be lost.
    await this.run(["wtype", "-k", "Escape"]);
  }

  // One pointer command ("move X Y", "down", "up", "click"), answered once sway has it.
  async pointerDo(command) {
    const before = (this.pointer.output.match(/^(ok|error.*)$/gm) ?? []).length;
    this.pointer.process.stdin.write(command + "\n");
    const answer = await waitFor(`the pointer's answer to ${command}`, () => {
      const answers = this.pointer.output.match(/^(ok|error.*)$/gm) ?? [];
      return answers.length > before && answers[before];
    });
    if (answer !== "ok") throw new Error(`pointer ${command}: ${answer}`);
  }

  // Each wtype is a new virtual keyboard: its keymap must reach sway before its first key, or
  // that key (a modifier, say) can be lost.
  async keys(...args) {
    await this.run(["wtype", "-s", "200", ...args]);
  }

  // The whole output as { width, height, pixel(x, y) → [r, g, b] }.
  async screenshot() {
    const { stdout } = await this.run(["grim", "-t", "ppm", "-"]);
    if (process.env.INKVEIL_SWAY_SHOTS) writeFileSync(`${process.env.INKVEIL_SWAY_SHOTS}/${Date.now()}.ppm`, stdout);
    return parsePpm(stdout);
  }

  async stop() {
    for (const child of this.children.reverse()) await child.stop();
    // Services the session bus started live on a little and would make the runtime folder
    // again on their way out. The throwaway user runs nothing but this session.
    if (process.getuid() === 0) {
      const left = async () => (await run("ps", ["-u", TEST_USER, "-o", "pid="]).catch(() => ({ stdout: "" }))).stdout
        .split(/\s+/).filter(Boolean).map(Number);
      for (const pid of await left()) {
        try {
          process.kill(pid, "SIGTERM");
        } catch {} // gone meanwhile
      }
      await waitFor("the session's processes to end", async () => (await left()).length === 0, { timeout: 10000 });
    }
    rmSync(this.root, { recursive: true, force: true });
  }
}

// A binary PPM (P6, maxval 255).
export function parsePpm(buffer) {
  const header = [];
  let offset = 0;
  while (header.length < 4) {
    while (/\s/.test(String.fromCharCode(buffer[offset]))) offset++;
    let start = offset;
    while (!/\s/.test(String.fromCharCode(buffer[offset]))) offset++;
    header.push(buffer.toString("latin1", start, offset));
  }
  offset++;
  const [magic, width, height] = [header[0], Number(header[1]), Number(header[2])];
  if (magic !== "P6") throw new Error(`not a binary PPM: ${magic}`);
  const pixels = buffer.subarray(offset);
  return {
    width,
    height,
    pixel(x, y) {
      const i = (y * width + x) * 3;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
    // The pixels of a rectangle, row by row, for exact comparison.
    region(x, y, w, h) {
      const rows = [];
      for (let row = y; row < y + h; row++) rows.push(pixels.subarray((row * width + x) * 3, (row * width + x + w) * 3));
      return Buffer.concat(rows);
    },
  };
}

// The app in the session, with its test-only control socket.
export async function startApp(session, { settings } = {}) {
  if (settings !== undefined) {
    const folder = join(session.dataHome, "app.inkveil.Inkveil");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "settings.json"), settings);
    for (const path of [dirname(folder), folder, join(folder, "settings.json")]) {
      chownSync(path, session.user.uid, session.user.gid);
    }
  }
  const socketPath = join(session.controlDir, "control.sock");
  const child = session.spawn([session.bin], { INKVEIL_CONTROL_SOCKET: socketPath });
  const control = await waitFor("a control connection", () => connect(socketPath), { timeout: 30000 });
  const app = {
    child,
    control,
    async eval(window, script) {
      const answer = await control.request({ op: "eval", window, script });
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    },
  };
  await waitFor("the overlay page", () =>
    app.eval("main", "return document.readyState === 'complete' && !!document.getElementById('root')?.firstChild"),
  { timeout: 30000 });
  return app;
}

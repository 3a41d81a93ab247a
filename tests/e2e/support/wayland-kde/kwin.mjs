// A headless KWin session for the app tests: its own runtime folder, session bus and data
// folder; input through KWin's fake-input protocol and screenshots through its ScreenShot2
// D-Bus API, by two small tools built here from their sources.
import { execFile } from "node:child_process";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { waitFor } from "../app.mjs";
import { Child } from "../child.mjs";
import { parsePpm } from "../wayland/sway.mjs";

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const FAKE_INPUT_XML = "/usr/share/plasma-wayland-protocols/fake-input.xml";
export const WIDTH = 1920;
export const HEIGHT = 1080;
// Linux key codes.
export const KEY = { ctrl: 29, shift: 42, alt: 56, d: 32, g: 34, o: 24 };

export class KWinSession {
  static async start({ bin, helpers }) {
    const session = new KWinSession(bin, helpers);
    await session.launch();
    return session;
  }

  constructor(bin, helpers) {
    this.bin = bin;
    this.helpers = helpers;
    this.children = [];
    this.user = { uid: process.getuid(), gid: process.getgid() };
  }

  env(extra = {}) {
    return {
      PATH: "/usr/bin:/bin",
      HOME: this.home,
      LANG: process.env.LANG ?? "C.UTF-8",
      XDG_RUNTIME_DIR: this.runtime,
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${this.runtime}/bus`,
      XDG_DATA_HOME: this.dataHome,
      XDG_CONFIG_HOME: join(this.home, ".config"),
      XDG_SESSION_TYPE: "wayland",
      XDG_CURRENT_DESKTOP: "KDE",
      ...(this.display ? { WAYLAND_DISPLAY: this.display } : {}),
      ...extra,
    };
  }

  spawn(argv, extra = {}, options = {}) {
    const child = new Child(argv, this.env(extra), options);
    this.children.push(child);
    return child;
  }

  async run(argv, extra = {}) {
    return run(argv[0], argv.slice(1), { env: this.env(extra), encoding: "buffer", maxBuffer: 64 * 1024 * 1024 });
  }

  async launch() {
    this.root = mkdtempSync(join(tmpdir(), "inkveil-kwin-"));
    this.home = join(this.root, "home");
    this.runtime = join(this.root, "runtime");
    this.dataHome = join(this.root, "data");
    this.controlDir = join(this.root, "control");
    this.tools = join(this.root, "bin");
    for (const folder of [this.home, this.runtime, this.dataHome, this.controlDir, this.tools]) mkdirSync(folder, { mode: 0o700 });
    await this.buildTools();
    // The installed binary carries a file capability a container cannot grant: a copy has none.
    copyFileSync("/usr/bin/kwin_wayland", join(this.tools, "kwin_wayland"));
    chmodSync(join(this.tools, "kwin_wayland"), 0o755);

    this.bus = this.spawn(["dbus-daemon", "--session", "--nofork", `--address=unix:path=${this.runtime}/bus`]);
    await waitFor("the session bus", () => readdirSync(this.runtime).includes("bus"));
    this.kwin = this.spawn(
      [join(this.tools, "kwin_wayland"), "--virtual", "--width", String(WIDTH), "--height", String(HEIGHT),
        "--socket", "wayland-kde", "--no-lockscreen"],
      { KWIN_WAYLAND_NO_PERMISSION_CHECKS: "1", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS: "1", QT_QPA_PLATFORM: "offscreen" },
    );
    await waitFor("the KWin socket", () => readdirSync(this.runtime).includes("wayland-kde"), { timeout: 30000 });
    this.display = "wayland-kde";
    await waitFor("KWin's screenshots and shortcuts on the bus", async () => {
      const names = await this.dbus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames").catch(() => "");
      return names.includes("'org.kde.KWin'") && names.includes("'org.kde.kglobalaccel'");
    }, { timeout: 30000 });
    this.input = this.spawn([join(this.tools, "inkveil-test-fake-input")], { KWIN_WAYLAND_NO_PERMISSION_CHECKS: "1" }, { stdin: true });
    await waitFor("the fake input", () => this.input.output.includes("ready"));
  }

  async buildTools() {
    const generated = join(this.tools, "fake-input-client.h");
    await run("wayland-scanner", ["client-header", FAKE_INPUT_XML, generated]);
    await run("wayland-scanner", ["private-code", FAKE_INPUT_XML, join(this.tools, "fake-input.c")]);
    await run("cc", ["-O1", "-I", this.tools, "-o", join(this.tools, "inkveil-test-fake-input"), join(here, "fake_input.c"),
      join(this.tools, "fake-input.c"), "-lwayland-client"]);
    const gio = (await run("pkg-config", ["--cflags", "--libs", "gio-unix-2.0"])).stdout.trim().split(/\s+/);
    await run("cc", ["-O1", "-o", join(this.tools, "inkveil-test-kwin-screenshot"), join(here, "kwin_screenshot.c"), ...gio]);
  }

  // A D-Bus call on the session bus, answered as gdbus prints it.
  async dbus(dest, path, method, ...args) {
    const { stdout } = await this.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method, ...args]);
    return stdout.toString();
  }

  // One input line ("move X Y", "down", "up", "click", "keydown CODE", "keyup CODE"), answered
  // once KWin has it.
  async inputDo(command) {
    const before = (this.input.output.match(/^(ok|error.*)$/gm) ?? []).length;
    this.input.process.stdin.write(command + "\n");
    const answer = await waitFor(`the input's answer to ${command}`, () => {
      const answers = this.input.output.match(/^(ok|error.*)$/gm) ?? [];
      return answers.length > before && answers[before];
    });
    if (answer !== "ok") throw new Error(`input ${command}: ${answer}`);
  }

  // Presses the keys in order, then lets go of them in reverse.
  async combination(...codes) {
    for (const code of codes) await this.inputDo(`keydown ${code}`);
    for (const code of [...codes].reverse()) await this.inputDo(`keyup ${code}`);
  }

  async screenshot() {
    const { stdout } = await this.run([join(this.tools, "inkveil-test-kwin-screenshot")]);
    return parsePpm(stdout);
  }

  async stop() {
    for (const child of this.children.reverse()) await child.stop();
    rmSync(this.root, { recursive: true, force: true });
  }
}

// A real X server with two monitors for the tests: Xorg with the dummy video driver, run as the
// current user from a configuration in a temporary folder. Xvfb shows one RandR monitor only.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { run, waitFor } from "./app.mjs";

const CONFIG = `Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1280x800" 83.50 1280 1352 1480 1680 800 803 809 831 -hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080"
    Virtual 3200 1080
  EndSubSection
EndSection
`;

const DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Why the server cannot run here, or null when it can be tried.
export function dummyXorgMissing() {
  if (!existsSync("/usr/bin/Xorg")) return "Xorg is not installed (xserver-xorg-core)";
  if (!existsSync(DRIVER)) return "the dummy video driver is not installed (xserver-xorg-video-dummy)";
  return null;
}

// A display number with no server and no stale lock.
function freeDisplay() {
  for (let n = 70; n < 170; n++) {
    if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
  throw new Error("no free X display number");
}

async function xrandr(display, ...args) {
  return run("xrandr", ["-d", display, ...args]);
}

// Two monitors side by side: DUMMY0 1920×1080 at 0,0 (primary) and DUMMY1 1280×800 at 1920,0.
// The compositor runs too, so that transparent pixels are real.
export async function startDummyXorg() {
  const folder = mkdtempSync(join(tmpdir(), "inkveil-xorg-"));
  mkdirSync(join(folder, "conf.d"));
  const config = join(folder, "xorg.conf");
  writeFileSync(config, CONFIG);
  const number = freeDisplay();
  const display = `:${number}`;
  const server = spawn(
    "Xorg",
    ["-config", config, "-configdir", join(folder, "conf.d"), "-logfile", join(folder, "xorg.log"),
      "-noreset", "-nolisten", "tcp", display],
    { stdio: "ignore" },
  );
  const exited = new Promise((resolve) => server.on("exit", resolve));
  const children = [];
  const stop = async () => {
    for (const child of children) child.kill();
    if (server.exitCode === null && server.signalCode === null) server.kill();
    await exited;
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    await waitFor("the dummy Xorg", async () => {
      if (server.exitCode !== null) throw new Error(`Xorg exited with ${server.exitCode}; see its log`);
      await xrandr(display, "--query");
      return true;
    }, { timeout: 20000 });
    await xrandr(display, "--addmode", "DUMMY1", "1280x800");
    await xrandr(display, "--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary",
      "--output", "DUMMY1", "--mode", "1280x800", "--pos", "1920x0");
    // The driver reports a second output connected only once it has a mode, and the server
    // learns that only when someone probes the outputs again. GDK reads the unprobed state
    // (--current), in which DUMMY1 would still be disconnected and GTK would see one monitor.
    await waitFor("the second monitor connected", async () => {
      await xrandr(display, "--query");
      const { stdout } = await xrandr(display, "--current");
      if (/^DUMMY1 connected 1280x800\+1920\+0/m.test(stdout)) return true;
      throw new Error(stdout.split("\n").filter((line) => line.startsWith("DUMMY")).slice(0, 2).join("; "));
    }, { timeout: 10000 });
    const compositor = spawn("xcompmgr", [], { stdio: "ignore", env: { ...process.env, DISPLAY: display } });
    children.push(compositor);
  } catch (error) {
    await stop();
    throw error;
  }
  return { display, xrandr: (...args) => xrandr(display, ...args), stop };
}

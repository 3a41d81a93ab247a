// What the overlay benchmarks share: figures, a coloured window under the overlay to see the
// desktop through it, and the page's own clock read against this process's.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { fileURLToPath } from "node:url";
import { run, rootPixel, waitFor } from "../tests/e2e/support/app.mjs";

export function quantile(values, q) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export const median = (values) => quantile(values, 0.5);

export const uptime = async () => (await run("uptime")).stdout.trim().replace(/^.*load/, "load");

// A solid window of a colour no page paints, standing for the presenter's slides.
export async function colouredWindow({ x, y, width = 240, height = 160, colour = "#2a7f62" }) {
  const child = spawn(
    "display",
    ["-title", "inkveil-bench-backdrop", "-geometry", `+${x}+${y}`, "-size", `${width}x${height}`,
      `xc:${colour}`],
    { stdio: "ignore" },
  );
  const want = [0x2a, 0x7f, 0x62].join();
  return {
    // The pixel at (px, py) once the window shows, seen with nothing above it.
    async shown(px, py) {
      await waitFor("the coloured window", async () => (await rootPixel(px, py)).join() === want);
    },
    colour: want,
    close() {
      child.kill();
    },
  };
}

// Whether the desktop shows through the overlay at (x, y): the pixel there is the coloured
// window's, not the white or black of an opaque overlay.
export async function seesThrough(x, y, colour) {
  try {
    await waitFor("the desktop through the overlay", async () => (await rootPixel(x, y)).join() === colour, {
      timeout: 3000,
    });
    return true;
  } catch {
    return false;
  }
}

// Raises the overlay above everything and gives it the keyboard.
export async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowraise", String(xid)]);
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

// The page's performance.now() minus this process's wall clock at the same instant, so that a
// time the page records can be read against one taken here.
export async function pageClockOffset(app) {
  const before = Date.now();
  const pageNow = await app.eval("main", "return performance.now()");
  const after = Date.now();
  return pageNow - (before + after) / 2;
}

// Each paint of the X window `xid` from now on, as times on this process's wall clock: the
// frames that reach the screen, which the page's animation frames can outnumber.
export async function watchPaints(xid) {
  const script = fileURLToPath(new URL("./shown_frames.py", import.meta.url));
  const child = spawn("python3", [script, String(xid)], { stdio: ["pipe", "pipe", "inherit"] });
  const times = [];
  let markReady;
  const ready = new Promise((resolve) => (markReady = resolve));
  let pending = "";
  child.stdout.setEncoding("utf8").on("data", (chunk) => {
    const lines = (pending + chunk).split("\n");
    pending = lines.pop();
    for (const line of lines) line === "ready" ? markReady() : times.push(Date.now());
  });
  const ended = once(child, "exit").then(([code]) => {
    throw new Error(`shown_frames.py ended early (exit ${code})`);
  });
  await Promise.race([ready, ended]);
  ended.catch(() => {}); // ends on purpose in stop()
  return {
    async stop() {
      child.stdin.end();
      if (child.exitCode === null) await once(child, "exit");
      return times;
    },
  };
}

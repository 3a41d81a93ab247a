// What the X screen shows of the app's windows against what their pages rendered: the engine's
// own snapshot of each page, laid over the desktop as the compositor lays the window over it.
// A window that went blank, or kept a stale frame, differs from that.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { LABELS, run, waitFor } from "./app.mjs";
import { helperPath } from "./desktop.mjs";

// Per channel: blending and rounding on either path stay well within it.
const CHANNEL_TOLERANCE = 16;
// No tile may differ in more than this share of its pixels: a missing button or card fills its
// tiles (the stale toolbar: 88 % and more), where glyph edges, which the snapshot smooths a little
// differently from the composited frame, take about a seventh of a tile per line of small text.
const TILE = 32;
const TILE_SHARE = 0.5;

const scratch = mkdtempSync(join(tmpdir(), "inkveil-screen-truth-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));

// The screen's pixels in a rectangle, as RGB bytes.
export async function screenPixels({ x, y, width, height }) {
  const { stdout } = await run(
    helperPath(),
    ["screen-pixels", x, y, width, height].map(String),
    {
      encoding: "buffer",
      maxBuffer: 64 * 1024 * 1024,
    },
  );
  if (stdout.length !== width * height * 3)
    throw new Error(`read ${stdout.length} bytes of the screen`);
  return stdout;
}

async function rootSize() {
  const { stdout } = await run("xwininfo", ["-root"]);
  const field = (name) =>
    Number(stdout.match(new RegExp(`${name}:\\s+(\\d+)`))[1]);
  return { x: 0, y: 0, width: field("Width"), height: field("Height") };
}

const desktops = new WeakMap();

async function appWindowsMapped(app) {
  for (const label of LABELS) if ((await app.state(label)).mapped) return true;
  return false;
}

// The whole root with none of the app's windows on it: the overlay is hidden for the read and
// shown again. Read before any window was ever mapped, the root may still lack the compositor's
// paint, so it is always read this way.
export async function captureDesktop(app) {
  const area = await rootSize();
  const wasShown = (await app.state("main")).mapped;
  if (wasShown) await app.invoke("main", "toggle_window_visibility");
  await waitFor(
    "no window of the app on screen",
    async () => !(await appWindowsMapped(app)),
  );
  // An unmapped window leaves the screen with the compositor's next paint.
  let last;
  const pixels = await waitFor("the desktop at rest", async () => {
    const now = await screenPixels(area);
    const settled = last?.equals(now);
    last = now;
    return settled && now;
  });
  if (wasShown) {
    await app.invoke("main", "toggle_window_visibility");
    await waitFor(
      "the overlay shown again",
      async () => (await app.state("main")).mapped,
    );
  }
  const desktop = { area, pixels };
  desktops.set(app, desktop);
  return desktop;
}

// The page's own render: premultiplied ARGB32 in the machine's order (B, G, R, A here).
async function pageRender(app, label) {
  const path = join(scratch, `${label}.raw`);
  const answer = await app.control.request({
    op: "snapshot",
    window: label,
    path,
  });
  if (!answer.ok) throw new Error(`no snapshot of ${label}: ${answer.error}`);
  return {
    width: answer.width,
    height: answer.height,
    pixels: readFileSync(path),
  };
}

// The app's windows shown over `area`, bottom first, as the X server stacks them.
async function windowsOver(app, area) {
  const states = [];
  for (const label of LABELS) {
    const state = await app.state(label);
    const overlaps =
      state.x < area.x + area.width &&
      area.x < state.x + state.width &&
      state.y < area.y + area.height &&
      area.y < state.y + state.height;
    if (state.mapped && overlaps) states.push({ label, ...state });
  }
  if (states.length < 2) return states;
  const { stdout } = await run("xwininfo", ["-root", "-children"]);
  // Listed top-most first.
  const order = [...stdout.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) =>
    Number(m[1]),
  );
  return states.sort((a, b) => order.indexOf(b.xid) - order.indexOf(a.xid));
}

// Lays a straight RGBA colour (0-255) over the RGB pixels of the rectangle `part` of `area`.
function fill(target, area, part, [r, g, b, a]) {
  if (a === 0) return;
  const keep = 255 - a;
  const colour = [r, g, b].map((c) => c * a);
  const { left, right, top, bottom } = overlap(area, part);
  for (let y = top; y < bottom; y++) {
    const end = ((y - area.y) * area.width + (right - area.x)) * 3;
    for (
      let t = ((y - area.y) * area.width + (left - area.x)) * 3;
      t < end;
      t++
    ) {
      target[t] = (colour[t % 3] + target[t] * keep) / 255;
    }
  }
}

// Lays premultiplied BGRA pixels, placed at part's corner, over the RGB pixels of `area`.
function paint(target, area, part, source) {
  const { left, right, top, bottom } = overlap(area, part);
  for (let y = top; y < bottom; y++) {
    let t = ((y - area.y) * area.width + (left - area.x)) * 3;
    let s = ((y - part.y) * part.width + (left - part.x)) * 4;
    for (let x = left; x < right; x++, t += 3, s += 4) {
      const alpha = source[s + 3];
      if (alpha === 0) continue;
      const keep = 255 - alpha;
      target[t] = source[s + 2] + (target[t] * keep) / 255;
      target[t + 1] = source[s + 1] + (target[t + 1] * keep) / 255;
      target[t + 2] = source[s] + (target[t + 2] * keep) / 255;
    }
  }
}

function overlap(area, part) {
  return {
    left: Math.max(area.x, part.x),
    right: Math.min(area.x + area.width, part.x + part.width),
    top: Math.max(area.y, part.y),
    bottom: Math.min(area.y + area.height, part.y + part.height),
  };
}

function crop(image, area) {
  const out = Buffer.alloc(area.width * area.height * 3);
  for (let y = 0; y < area.height; y++) {
    const start =
      ((area.y + y - image.area.y) * image.area.width +
        (area.x - image.area.x)) *
      3;
    image.pixels.copy(out, y * area.width * 3, start, start + area.width * 3);
  }
  return out;
}

// What the screen should show over `area`: the desktop, then each window's background colour,
// its page's background and its page's render; with `only`, the windows so labelled alone.
async function expectedPixels(app, desktop, area, only) {
  // Clamped: rounding on the way in, and a premultiplied source never overflows it anyway.
  const target = new Uint8ClampedArray(crop(desktop, area));
  const layers = (await windowsOver(app, area)).filter(
    (w) => !only || only.includes(w.label),
  );
  for (const window of layers) {
    const render = await pageRender(app, window.label);
    const part = {
      x: window.x,
      y: window.y,
      width: window.width,
      height: window.height,
    };
    if (render.width !== part.width || render.height !== part.height) {
      throw new Error(
        `the ${window.label} render is ${render.width}x${render.height}, its window ${part.width}x${part.height}`,
      );
    }
    fill(target, area, part, window.window_background);
    fill(target, area, part, window.page_background);
    paint(target, area, part, render.pixels);
  }
  return {
    pixels: Buffer.from(target.buffer),
    layers: layers.map((w) => w.label),
  };
}

// How far the screen is from what it should show: the share of differing pixels, the box around
// them and the worst tile's share.
export function difference(seen, expected, area) {
  const columns = Math.ceil(area.width / TILE);
  const tiles = new Uint32Array(columns * Math.ceil(area.height / TILE));
  let count = 0;
  let box = null;
  for (let i = 0, p = 0; i < seen.length; i += 3, p++) {
    if (
      Math.abs(seen[i] - expected[i]) <= CHANNEL_TOLERANCE &&
      Math.abs(seen[i + 1] - expected[i + 1]) <= CHANNEL_TOLERANCE &&
      Math.abs(seen[i + 2] - expected[i + 2]) <= CHANNEL_TOLERANCE
    ) {
      continue;
    }
    count++;
    const x = p % area.width;
    const y = (p - x) / area.width;
    tiles[Math.floor(y / TILE) * columns + Math.floor(x / TILE)]++;
    if (!box) box = { left: x, top: y, right: x, bottom: y };
    else {
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.bottom = y;
    }
  }
  let worstTile = 0;
  for (let i = 0; i < tiles.length; i++) {
    const col = i % columns;
    const row = (i - col) / columns;
    const w = Math.min(TILE, area.width - col * TILE);
    const h = Math.min(TILE, area.height - row * TILE);
    worstTile = Math.max(worstTile, tiles[i] / (w * h));
  }
  const screenBox = box && {
    left: box.left + area.x,
    top: box.top + area.y,
    right: box.right + area.x,
    bottom: box.bottom + area.y,
  };
  return {
    fraction: count / (area.width * area.height),
    worstTile,
    box: screenBox,
  };
}

// One reading of the screen against the pages, over the window `label`'s area, or over `area`
// (screen pixels) within it. With `only` (window labels), the other windows are left out of what
// the screen should show: a window that covers part of `area` then shows as a difference. The
// desktop is read first if it was not yet.
export async function compareScreen(app, { label = "main", area, only } = {}) {
  const desktop = desktops.get(app) ?? (await captureDesktop(app));
  const state = await app.state(label);
  if (!state.mapped) throw new Error(`${label} is not on screen`);
  area ??= {
    x: state.x,
    y: state.y,
    width: state.width,
    height: state.height,
  };
  const [expected, seen] = await Promise.all([
    expectedPixels(app, desktop, area, only),
    screenPixels(area),
  ]);
  return {
    area,
    seen,
    expected: expected.pixels,
    layers: expected.layers,
    ...difference(seen, expected.pixels, area),
  };
}

const percent = (share) => `${(share * 100).toFixed(2)} %`;
const boxText = (box) =>
  box ? `${box.left},${box.top}..${box.right},${box.bottom}` : "nowhere";

async function savePng(file, pixels, { width, height }) {
  const raw = `${file}.rgb`;
  writeFileSync(raw, pixels);
  await run("convert", [
    "-size",
    `${width}x${height}`,
    "-depth",
    "8",
    `rgb:${raw}`,
    file,
  ]);
  rmSync(raw);
}

// Waits until the screen shows over the window `label` what the app's pages rendered: at most
// maxFraction of its pixels differ, and no tile of it is mostly wrong. Answers the last reading.
// On failure, saves both images and says where they differ.
// `area` and `only` as for compareScreen.
export async function expectScreenMatchesPage(
  app,
  what,
  { label = "main", area, only, timeout = 15000, maxFraction = 0.02 } = {},
) {
  let last;
  try {
    return await waitFor(
      `the screen to match the page: ${what}`,
      async () => {
        last = await compareScreen(app, { label, area, only });
        return (
          last.fraction <= maxFraction && last.worstTile <= TILE_SHARE && last
        );
      },
      { timeout, interval: 100 },
    );
  } catch (error) {
    if (!last) throw error;
    const folder = mkdtempSync(join(tmpdir(), "inkveil-screen-mismatch-"));
    await savePng(join(folder, "screen.png"), last.seen, last.area);
    await savePng(join(folder, "expected.png"), last.expected, last.area);
    throw new Error(
      `${what}: the screen differs from the page in ${percent(last.fraction)} of ${label}'s pixels ` +
        `(worst ${TILE}px tile ${percent(last.worstTile)}), within ${boxText(last.box)}; windows laid: ` +
        `${last.layers.join(", ")}; screen.png and expected.png in ${folder}`,
    );
  }
}

// The screen over `area` (the whole root when not given) against the desktop as it was read with
// the app's windows hidden. Pixels for which ignore(x, y) holds (screen pixels) are left out: a
// drawing there, say.
export async function compareWithDesktop(app, { area, ignore } = {}) {
  const desktop = desktops.get(app) ?? (await captureDesktop(app));
  area ??= desktop.area;
  const seen = await screenPixels(area);
  const expected = crop(desktop, area);
  if (ignore) {
    for (let y = 0; y < area.height; y++) {
      for (let x = 0; x < area.width; x++) {
        if (!ignore(area.x + x, area.y + y)) continue;
        const i = (y * area.width + x) * 3;
        seen.copy(expected, i, i, i + 3);
      }
    }
  }
  return { seen, ...difference(seen, expected, area) };
}

// Waits until the screen shows the desktop alone, as it was read with the app's windows hidden;
// `area` and `ignore` as for compareWithDesktop.
export async function expectScreenShowsDesktop(
  app,
  what,
  { timeout = 15000, area, ignore } = {},
) {
  let last;
  try {
    await waitFor(
      `the desktop alone on screen: ${what}`,
      async () => {
        last = await compareWithDesktop(app, { area, ignore });
        return last.fraction === 0;
      },
      { timeout, interval: 100 },
    );
  } catch (error) {
    if (!last) throw error;
    throw new Error(
      `${what}: ${percent(last.fraction)} of the screen is not the desktop, within ${boxText(last.box)}`,
    );
  }
}

// Large drawings for the benchmarks and app tests: a grid of small freehand squiggles, as a page
// record or as the canvas kit's clipboard text, with where they land on a 1280x800 screen.

export const STROKE_COLOUR = [0x19, 0x71, 0xc2];
const HEX = "#" + STROKE_COLOUR.map((c) => c.toString(16).padStart(2, "0")).join("");

// The box the strokes start in, in scene (and, with the view at its origin, screen) pixels:
// right of the sidebar, inside a 1280x800 screen with each stroke's extent.
export const GRID = { x: 440, y: 140, width: 680, height: 520 };

const DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The n-th of increasing fractional order keys, as the kit gives the elements it makes.
function orderKey(n) {
  if (n < 62) return "a" + DIGITS[n];
  const m = n - 62;
  return "b" + DIGITS[Math.floor(m / 62) % 62] + DIGITS[m % 62];
}

// Each stroke's extent: strokes overlap their neighbours, as a hand's do.
const SPAN = { width: 110, height: 70 };

// Freehand strokes of about `bytes` of JSON in all, ids prefixed with `prefix`. Each is a squiggle
// of `points` points inside its grid cell, with pressures, as a pen draws it.
export function squiggles({ bytes, prefix = "s", points = 100 }) {
  const one = (n, x, y) => {
    const pts = [];
    const pressures = [];
    for (let i = 0; i < points; i++) {
      const t = i / (points - 1);
      pts.push([
        Math.round(t * SPAN.width * 100) / 100,
        Math.round((Math.sin(t * 9 + n) * 0.45 + 0.5) * SPAN.height * 100) / 100,
      ]);
      pressures.push(Math.round((0.4 + 0.3 * Math.sin(t * 7)) * 1000) / 1000);
    }
    return {
      id: `${prefix}${n}`,
      type: "freedraw",
      x,
      y,
      width: SPAN.width,
      height: SPAN.height,
      angle: 0,
      strokeColor: HEX,
      backgroundColor: "transparent",
      fillStyle: "solid",
      strokeWidth: 2,
      strokeStyle: "solid",
      roughness: 0,
      opacity: 100,
      groupIds: [],
      frameId: null,
      roundness: null,
      seed: 1000 + n,
      version: 3,
      versionNonce: 7000 + n,
      isDeleted: false,
      index: orderKey(n),
      boundElements: null,
      updated: 1765000000000,
      link: null,
      locked: false,
      points: pts,
      pressures,
      simulatePressure: false,
      lastCommittedPoint: pts[pts.length - 1],
    };
  };
  // Enough cells for the size asked, laid out row by row over the grid's box.
  const probe = JSON.stringify(one(0, 0, 0)).length + 1;
  const count = Math.ceil(bytes / probe);
  const cols = Math.ceil(Math.sqrt((count * GRID.width) / GRID.height));
  const rows = Math.ceil(count / cols);
  const cw = GRID.width / cols;
  const ch = GRID.height / rows;
  const elements = [];
  for (let n = 0; n < count; n++) {
    const col = n % cols;
    const row = Math.floor(n / cols);
    elements.push(one(n, Math.round(GRID.x + col * cw), Math.round(GRID.y + row * ch)));
  }
  return elements;
}

// A page record holding the elements, as the page stores it.
export function pageRecord(id, title, elements) {
  return {
    id,
    title,
    timestamp: Date.now(),
    isPinned: false,
    elements,
    appState: { viewBackgroundColor: "transparent", scrollX: 0, scrollY: 0, zoom: { value: 1 } },
    nextAutoNumber: 1,
  };
}

// What the canvas kit puts on the clipboard when its elements are copied.
export const clipboardText = (elements) =>
  JSON.stringify({ type: "excalidraw/clipboard", elements, files: {} });

// Of the screen's RGB bytes over `area`, how many pixels are the strokes' colour (anti-aliased
// edges aside).
export function strokePixels(rgb, tolerance = 40) {
  let n = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if (
      Math.abs(rgb[i] - STROKE_COLOUR[0]) < tolerance &&
      Math.abs(rgb[i + 1] - STROKE_COLOUR[1]) < tolerance &&
      Math.abs(rgb[i + 2] - STROKE_COLOUR[2]) < tolerance
    )
      n++;
  }
  return n;
}

// How many elements the database holds: element rows where the store keeps them (any table
// named like "*elements"), else the elements of the page rows' records. Read with sqlite3,
// beside the app.
export async function storedElementCount(run, databasePath) {
  const sql = (q) => run("sqlite3", [databasePath, q]).then(({ stdout }) => stdout.trim());
  const tables = (await sql("SELECT name FROM sqlite_master WHERE type = 'table'")).split("\n");
  const rows = tables.find((t) => /elements$/.test(t));
  const q = rows
    ? `SELECT count(*) FROM "${rows}"`
    : "SELECT coalesce(sum(json_array_length(record, '$.elements')), 0) FROM pages";
  return Number(await sql(q));
}

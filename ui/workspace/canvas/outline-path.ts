// A freehand stroke's outline as the canvas kit fills it, built straight into a
// Path2D. The kit writes the outline as SVG path text ("M x,y Q …"), every
// number cut to two decimals by a regular expression over the whole text, and
// has the engine parse that text again: for a page of a couple of thousand
// strokes, over a second of its first drawing. The same path, made by the
// Path2D calls the engine makes of that text, with the same numbers, costs a
// third of that. The build puts this in place of the kit's own (see
// vite.config.ts).
//
// The same numbers, to the bit: the engine reads a path text's numbers in
// single precision digit by digit (so "0.29" is not the float nearest 0.29) and
// turns each quadratic segment into a cubic one in single precision; both are
// done here the same way (Math.fround), so the pixels are the kit's.

type Point = readonly number[];

/** What the outline path is built into: Path2D, or a recorder in tests. */
export interface PathSink {
  moveTo(x: number, y: number): void;
  bezierCurveTo(
    c1x: number,
    c1y: number,
    c2x: number,
    c2y: number,
    x: number,
    y: number,
  ): void;
  lineTo(x: number, y: number): void;
  closePath(): void;
}

const f = Math.fround;
const TENTH = f(0.1);
const HUNDREDTH = f(TENTH * TENTH);
const THIRD = f(1 / 3);

/** Below this size a number's text has an exponent ("1e-7"), which the kit's cut handles its own way. */
const SMALLEST = 1e-6;
/** From this size on as well ("1e+21"). */
const LARGEST = 1e21;
/**
 * Below this size the hundredths of a number are told from its product with
 * 100 (but near a whole one), and its whole part is exact in single precision.
 */
const CLOSE = 1e6;

// The engine's reading of a number's text: whole part from the last digit
// back, then each decimal times a tenth taken again, all in single precision.
function readText(text: string): number {
  const negative = text.startsWith("-");
  const dot = text.indexOf(".");
  const end = dot < 0 ? text.length : dot;
  let whole = 0;
  let multiplier = 1;
  for (let i = end - 1; i >= (negative ? 1 : 0); i -= 1) {
    whole = f(whole + f(multiplier * (text.charCodeAt(i) - 48)));
    multiplier = f(multiplier * 10);
  }
  let decimals = 0;
  let fraction = 1;
  if (dot >= 0) {
    for (let i = dot + 1; i < text.length; i += 1) {
      fraction = f(fraction * TENTH);
      decimals = f(decimals + f((text.charCodeAt(i) - 48) * fraction));
    }
  }
  return f(f(whole + decimals) * (negative ? -1 : 1));
}

/**
 * The number the engine reads from the kit's path text for `value`: the
 * value's shortest decimal text cut (not rounded) after two decimals, read in
 * single precision. Null for a number whose text has an exponent or is not a
 * number at all, which the kit's text treats otherwise (its cut eats the
 * exponent; the engine's parser stops at NaN).
 */
export function outlineCoordinate(value: number): number | null {
  const size = Math.abs(value);
  if (!(size < LARGEST) || (size < SMALLEST && value !== 0)) return null;
  const scaled = value * 100;
  // Near a whole number of hundredths the product's rounding may fall on
  // either side of it, and so may any large number's: the text decides.
  if (size < CLOSE && Math.abs(scaled - Math.round(scaled)) > 1e-6) {
    const hundredths = Math.trunc(Math.abs(scaled));
    const first = f((Math.floor(hundredths / 10) % 10) * TENTH);
    const decimals = f(first + f((hundredths % 10) * HUNDREDTH));
    const whole = Math.floor(hundredths / 100);
    return f(f(whole + decimals) * (value < 0 ? -1 : 1));
  }
  const text = String(value);
  const dot = text.indexOf(".");
  return readText(dot < 0 ? text : text.slice(0, dot + 3));
}

/**
 * Builds the outline into `sink` as the engine builds the kit's path text
 * "M p0 Q p0 m01 p1 m12 … pn mn0 L p0 Z": false, having built nothing, when a
 * number of it is one the text would hold otherwise (the caller then takes
 * the kit's own way).
 */
export function buildOutlinePath(
  outline: readonly Point[],
  sink: PathSink,
): boolean {
  const n = outline.length;
  if (n === 0) return true;
  // Each point, then the midpoint to the next one (the last one's to the first).
  const coords = new Float64Array(n * 4);
  for (let i = 0; i < n; i += 1) {
    const point = outline[i]!;
    const next = outline[i + 1 === n ? 0 : i + 1]!;
    const x = outlineCoordinate(point[0]!);
    const y = outlineCoordinate(point[1]!);
    const midX = outlineCoordinate((point[0]! + next[0]!) / 2);
    const midY = outlineCoordinate((point[1]! + next[1]!) / 2);
    if (x === null || y === null || midX === null || midY === null) {
      return false;
    }
    coords[i * 4] = x;
    coords[i * 4 + 1] = y;
    coords[i * 4 + 2] = midX;
    coords[i * 4 + 3] = midY;
  }
  let atX = coords[0]!;
  let atY = coords[1]!;
  sink.moveTo(atX, atY);
  for (let i = 0; i < n; i += 1) {
    const cx = coords[i * 4]!;
    const cy = coords[i * 4 + 1]!;
    const x = coords[i * 4 + 2]!;
    const y = coords[i * 4 + 3]!;
    // The quadratic segment as the cubic one the engine makes of it.
    sink.bezierCurveTo(
      f(f(atX + f(2 * cx)) * THIRD),
      f(f(atY + f(2 * cy)) * THIRD),
      f(f(x + f(2 * cx)) * THIRD),
      f(f(y + f(2 * cy)) * THIRD),
      x,
      y,
    );
    atX = x;
    atY = y;
  }
  sink.lineTo(coords[0]!, coords[1]!);
  sink.closePath();
  return true;
}

/**
 * The stroke's Path2D from its outline points; `fromText` is the kit's own
 * way, for an outline this cannot match.
 */
export function outlinePath(
  outline: readonly Point[],
  fromText: (outline: readonly Point[]) => string,
): Path2D {
  const path = new Path2D();
  return buildOutlinePath(outline, path) ? path : new Path2D(fromText(outline));
}

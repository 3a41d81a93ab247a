// The kit clears each of its window-sized canvases completely before every redraw, so the
// engine repaints, uploads and recomposites the whole window on each frame of a stroke, though
// the stroke covers a fraction of it. With software GL that whole-window work was most of each
// frame. A clear of a whole kit canvas is narrowed here to the area drawn since the previous
// clear, provided everything drawn since was an image: the kit draws its elements that way, each
// from a cache of its own. Anything else drawn in between makes the next clear whole again, so
// no pixel the kit drew is ever left behind.

type Box = { left: number; top: number; right: number; bottom: number };
// What a canvas holds beyond its last clear: nothing, images within a box, or anything at all.
type Drawn = "nothing" | "anything" | Box;

// Images placed at fractional positions spread their antialiased edges a pixel further.
const MARGIN = 2;

const KIT_CANVAS_CLASS = "excalidraw__canvas";

const drawn = new WeakMap<HTMLCanvasElement, Drawn>();
let installed = false;

function isKitCanvas(canvas: HTMLCanvasElement): boolean {
  return canvas.classList.contains(KIT_CANVAS_CLASS);
}

// The box that a rectangle in the context's current coordinates covers on the canvas.
function boxOnCanvas(
  context: CanvasRenderingContext2D,
  x: number,
  y: number,
  width: number,
  height: number,
): Box {
  const m = context.getTransform();
  const corners = [
    [x, y],
    [x + width, y],
    [x, y + height],
    [x + width, y + height],
  ].map(([cx, cy]) => [m.a * cx + m.c * cy + m.e, m.b * cx + m.d * cy + m.f]);
  const xs = corners.map(([cx]) => cx);
  const ys = corners.map(([, cy]) => cy);
  return {
    left: Math.min(...xs),
    top: Math.min(...ys),
    right: Math.max(...xs),
    bottom: Math.max(...ys),
  };
}

function union(a: Drawn, b: Box): Drawn {
  if (a === "anything") return a;
  if (a === "nothing") return b;
  return {
    left: Math.min(a.left, b.left),
    top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right),
    bottom: Math.max(a.bottom, b.bottom),
  };
}

// Where drawImage puts its image, or null when that cannot be told from the call alone.
function imageTarget(
  context: CanvasRenderingContext2D,
  args: unknown[],
): Box | null {
  const numbers = args.slice(1);
  if (!numbers.every((n) => typeof n === "number" && Number.isFinite(n))) {
    return null;
  }
  const n = numbers as number[];
  if (n.length === 4) return boxOnCanvas(context, n[0], n[1], n[2], n[3]);
  if (n.length === 8) return boxOnCanvas(context, n[4], n[5], n[6], n[7]);
  const source = args[0];
  if (
    n.length === 2 &&
    (source instanceof HTMLCanvasElement || source instanceof ImageBitmap)
  ) {
    return boxOnCanvas(context, n[0], n[1], source.width, source.height);
  }
  return null;
}

// Shadows and filters paint outside the image's own box.
function paintsBeyondImage(context: CanvasRenderingContext2D): boolean {
  const shadow =
    context.shadowColor !== "rgba(0, 0, 0, 0)" &&
    (context.shadowBlur > 0 ||
      context.shadowOffsetX !== 0 ||
      context.shadowOffsetY !== 0);
  const filter = (context as { filter?: string }).filter;
  return shadow || (filter !== undefined && filter !== "none");
}

function coversCanvas(context: CanvasRenderingContext2D, box: Box): boolean {
  const m = context.getTransform();
  const { width, height } = context.canvas;
  return (
    m.b === 0 &&
    m.c === 0 &&
    box.left <= 0 &&
    box.top <= 0 &&
    box.right >= width &&
    box.bottom >= height
  );
}

const OTHER_DRAWING = [
  "fill",
  "stroke",
  "fillRect",
  "strokeRect",
  "fillText",
  "strokeText",
  "putImageData",
  "drawFocusIfNeeded",
] as const;

export function narrowKitCanvasClears(): void {
  if (installed) return;
  installed = true;
  const proto = CanvasRenderingContext2D.prototype;

  const drawImage = proto.drawImage as (...args: unknown[]) => void;
  proto.drawImage = function (
    this: CanvasRenderingContext2D,
    ...args: unknown[]
  ) {
    if (isKitCanvas(this.canvas)) {
      const target = paintsBeyondImage(this) ? null : imageTarget(this, args);
      drawn.set(
        this.canvas,
        target
          ? union(drawn.get(this.canvas) ?? "anything", target)
          : "anything",
      );
    }
    drawImage.apply(this, args);
  } as typeof proto.drawImage;

  for (const name of OTHER_DRAWING) {
    const original = proto[name] as (...args: unknown[]) => void;
    (proto[name] as unknown) = function (
      this: CanvasRenderingContext2D,
      ...args: unknown[]
    ) {
      if (isKitCanvas(this.canvas)) drawn.set(this.canvas, "anything");
      original.apply(this, args);
    };
  }

  const clearRect = proto.clearRect;
  proto.clearRect = function (
    this: CanvasRenderingContext2D,
    x: number,
    y: number,
    width: number,
    height: number,
  ) {
    const canvas = this.canvas;
    if (
      !isKitCanvas(canvas) ||
      !coversCanvas(this, boxOnCanvas(this, x, y, width, height))
    ) {
      clearRect.call(this, x, y, width, height);
      return;
    }
    // A canvas first seen here may hold anything.
    const before = drawn.get(canvas) ?? "anything";
    drawn.set(canvas, "nothing");
    if (before === "nothing") return;
    if (before === "anything") {
      clearRect.call(this, x, y, width, height);
      return;
    }
    this.save();
    this.setTransform(1, 0, 0, 1, 0, 0);
    const left = Math.floor(before.left) - MARGIN;
    const top = Math.floor(before.top) - MARGIN;
    clearRect.call(
      this,
      left,
      top,
      Math.ceil(before.right) + MARGIN - left,
      Math.ceil(before.bottom) + MARGIN - top,
    );
    this.restore();
  };
}

// The canvas kit handles a moving pen at most once a frame, and only the first move of each
// frame: later moves in the same frame are dropped. When the pen then rests, the shape being
// drawn stays a move behind it (a box keeps its old corner on screen) until the pen moves again
// or lifts. So once the pen has rested for a frame, its last move is handed to the kit again.

let installed = false;

function copyOf(move: PointerEvent): PointerEventInit {
  return {
    bubbles: true,
    cancelable: true,
    composed: true,
    clientX: move.clientX,
    clientY: move.clientY,
    screenX: move.screenX,
    screenY: move.screenY,
    button: move.button,
    buttons: move.buttons,
    pointerId: move.pointerId,
    pointerType: move.pointerType,
    isPrimary: move.isPrimary,
    pressure: move.pressure,
    tiltX: move.tiltX,
    tiltY: move.tiltY,
    width: move.width,
    height: move.height,
    ctrlKey: move.ctrlKey,
    shiftKey: move.shiftKey,
    altKey: move.altKey,
    metaKey: move.metaKey,
  };
}

export function repeatRestingPenMoves(): void {
  if (installed) return;
  installed = true;
  let last: PointerEvent | null = null;
  let frame = 0;

  const repeat = () => {
    frame = 0;
    const move = last;
    last = null;
    if (move === null) return;
    const target =
      move.target instanceof Node && move.target.isConnected
        ? move.target
        : window;
    target.dispatchEvent(new PointerEvent("pointermove", copyOf(move)));
  };

  const forget = () => {
    last = null;
    if (frame !== 0) cancelAnimationFrame(frame);
    frame = 0;
  };

  window.addEventListener(
    "pointermove",
    (event) => {
      // The repeat itself.
      if (!event.isTrusted) return;
      forget();
      if (event.buttons === 0) return;
      last = event;
      // The kit handles this move in the next frame; the repeat comes in the one after.
      frame = requestAnimationFrame(() => {
        frame = requestAnimationFrame(repeat);
      });
    },
    { capture: true, passive: true },
  );
  window.addEventListener("pointerup", forget, true);
  window.addEventListener("pointercancel", forget, true);
}

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ReactElement } from "react";
import { createPortal } from "react-dom";
import { onTooltipsDismissed } from "./dismiss-tooltips";
import "./Tooltip.css";

const SHOW_AFTER_MS = 600;
const GAP = 6;
const EDGE = 8;

interface TooltipProps {
  text: string;
  /** One control; the tip names what it does, so the control keeps its aria-label. */
  children: ReactElement;
}

interface Place {
  left: number;
  top: number;
  above: boolean;
}

function placeUnder(anchor: Element): Place {
  const r = anchor.getBoundingClientRect();
  const above = r.bottom + 40 > window.innerHeight;
  return {
    left: r.left + r.width / 2,
    top: above ? r.top - GAP : r.bottom + GAP,
    above,
  };
}

/** The centre of a tip `width` wide, moved in so that all of it is on screen. */
function centreOnScreen(centre: number, width: number): number {
  const half = width / 2;
  return Math.min(
    Math.max(centre, EDGE + half),
    Math.max(EDGE + half, window.innerWidth - EDGE - half),
  );
}

/**
 * The page's own tooltip for a control whose text changes or which opens
 * something under the pointer. The engine's native tooltips stay on screen
 * after a click and keep their old text until the pointer moves; this one
 * closes on press and whenever its text changes, and shows again only after
 * the pointer comes back.
 */
export function Tooltip({ text, children }: TooltipProps) {
  const anchor = useRef<HTMLSpanElement>(null);
  const tip = useRef<HTMLDivElement>(null);
  const timer = useRef(0);
  const [place, setPlace] = useState<Place | null>(null);

  const hide = () => {
    window.clearTimeout(timer.current);
    setPlace(null);
  };
  const showSoon = () => {
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => {
      const control = anchor.current?.firstElementChild;
      if (control) setPlace(placeUnder(control));
    }, SHOW_AFTER_MS);
  };

  // A changed text is out of date under a resting pointer: closed, not rewritten.
  useEffect(hide, [text]);
  useEffect(
    () =>
      onTooltipsDismissed(() => {
        window.clearTimeout(timer.current);
        setPlace(null);
      }),
    [],
  );
  useEffect(() => () => window.clearTimeout(timer.current), []);
  // Centred under a control at the window's edge, the tip would be cut off:
  // once laid out, it moves in.
  useLayoutEffect(() => {
    if (!place || !tip.current) return;
    const left = centreOnScreen(place.left, tip.current.offsetWidth);
    if (Math.abs(left - place.left) > 0.5) setPlace({ ...place, left });
  }, [place]);

  return (
    <span
      ref={anchor}
      className="tooltip-anchor"
      data-tooltip={text}
      onPointerEnter={showSoon}
      onPointerLeave={hide}
      onPointerDown={hide}
    >
      {children}
      {place &&
        createPortal(
          <div
            ref={tip}
            role="tooltip"
            className={place.above ? "tooltip tooltip--above" : "tooltip"}
            style={{ left: place.left, top: place.top }}
            data-testid="tooltip"
          >
            {text}
          </div>,
          document.body,
        )}
    </span>
  );
}

import { useEffect, useRef, useState } from "react";
import type { ReactElement } from "react";
import { createPortal } from "react-dom";
import "./Tooltip.css";

const SHOW_AFTER_MS = 600;
const GAP = 6;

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
    left: Math.min(Math.max(r.left + r.width / 2, 8), window.innerWidth - 8),
    top: above ? r.top - GAP : r.bottom + GAP,
    above,
  };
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
  useEffect(() => () => window.clearTimeout(timer.current), []);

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

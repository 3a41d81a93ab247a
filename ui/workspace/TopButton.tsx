import type { ReactNode } from "react";
import { Tooltip } from "./tooltip/Tooltip";
import "./TopButton.css";

interface TopButtonProps {
  /** Left edge, in px right of the window's horizontal centre. */
  offset: number;
  title: string;
  ariaLabel: string;
  tour: string;
  testId: string;
  danger?: boolean;
  onClick: () => void;
  children: ReactNode;
}

/** An outlined icon button in the row at the top of the overlay. */
export function TopButton({
  offset,
  title,
  ariaLabel,
  tour,
  testId,
  danger = false,
  onClick,
  children,
}: TopButtonProps) {
  return (
    <Tooltip text={title}>
      <button
        type="button"
        className={danger ? "top-button top-button--danger" : "top-button"}
        style={{ left: `calc(50% + ${offset}px)` }}
        aria-label={ariaLabel}
        data-tour={tour}
        data-testid={testId}
        onClick={onClick}
      >
        {children}
      </button>
    </Tooltip>
  );
}

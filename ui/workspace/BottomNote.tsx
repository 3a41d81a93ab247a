import { X } from "lucide-react";
import type { ReactNode } from "react";
import "./BottomNote.css";

interface BottomNoteProps {
  /** A warning is announced at once (an alert); a plain note politely. */
  warning?: boolean;
  testId: string;
  children: ReactNode;
  /** Without it the note has no close button: it stays while it holds. */
  onDismiss?: () => void;
}

/** One note at the bottom edge, where it covers no control. */
export function BottomNote({
  warning = false,
  testId,
  children,
  onDismiss,
}: BottomNoteProps) {
  return (
    <div
      className={`bottom-note${warning ? " bottom-note--warning" : ""}`}
      role={warning ? "alert" : "status"}
      data-testid={testId}
    >
      <span>{children}</span>
      {onDismiss && (
        <button
          type="button"
          className="bottom-note-close"
          aria-label="Dismiss"
          onClick={onDismiss}
        >
          <X size={14} />
        </button>
      )}
    </div>
  );
}

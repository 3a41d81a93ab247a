import { X } from "lucide-react";
import type { ExportNote } from "./use-page-export";
import "./ExportNoteView.css";

interface ExportNoteViewProps {
  note: ExportNote | null;
  onDismiss: () => void;
}

/** How the last export went, at the bottom edge where it covers no control. */
export function ExportNoteView({ note, onDismiss }: ExportNoteViewProps) {
  if (!note) return null;
  return (
    <div
      className={`export-note${note.kind === "error" ? " export-note--error" : ""}`}
      role={note.kind === "error" ? "alert" : "status"}
      data-testid="export-note"
    >
      <span>{note.text}</span>
      <button
        type="button"
        className="export-note-close"
        aria-label="Dismiss"
        onClick={onDismiss}
      >
        <X size={14} />
      </button>
    </div>
  );
}

import { BottomNote } from "../BottomNote";
import type { ExportNote } from "./use-page-export";
import "./ExportNoteView.css";

interface ExportNoteViewProps {
  note: ExportNote | null;
  onDismiss: () => void;
}

/** How the last export went, above the store's notes. */
export function ExportNoteView({ note, onDismiss }: ExportNoteViewProps) {
  if (!note) return null;
  return (
    <div className="export-note">
      <BottomNote
        warning={note.kind === "error"}
        testId="export-note"
        onDismiss={onDismiss}
      >
        {note.text}
      </BottomNote>
    </div>
  );
}

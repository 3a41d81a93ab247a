import { BottomNote } from "../BottomNote";
import "./ClipboardNote.css";

interface ClipboardNoteProps {
  note: string | null;
  onDismiss: () => void;
}

/** Why the last paste over the canvas brought nothing, above the other notes. */
export function ClipboardNote({ note, onDismiss }: ClipboardNoteProps) {
  if (!note) return null;
  return (
    <div className="clipboard-note">
      <BottomNote warning testId="clipboard-note" onDismiss={onDismiss}>
        {note}
      </BottomNote>
    </div>
  );
}

import type { DeletedItem } from "./store/pending-deletes";
import { BottomNote } from "./BottomNote";
import "./UndoDeleteNote.css";

interface UndoDeleteNoteProps {
  deleted: DeletedItem;
  onUndo: () => void;
}

/** Names the chat or page just deleted, with the button that brings it back. */
export function UndoDeleteNote({ deleted, onUndo }: UndoDeleteNoteProps) {
  return (
    <BottomNote key={deleted.id} testId="undo-delete-note">
      {/* Stored titles are shown as text whatever they hold. */}
      {`Deleted \u201c${String(deleted.title)}\u201d \u2014 `}
      <button type="button" className="undo-delete-note__undo" onClick={onUndo}>
        Undo
      </button>
    </BottomNote>
  );
}

import { X } from "lucide-react";
import "./StoreNotes.css";

interface StoreNotesProps {
  saveError: string | null;
  notice: string | null;
  onDismissNotice: () => void;
}

/**
 * What the store has to tell the user, at the bottom edge where it covers no
 * control: why drawings cannot be saved (until saving works again) and a
 * one-time note from the start.
 */
export function StoreNotes({
  saveError,
  notice,
  onDismissNotice,
}: StoreNotesProps) {
  if (!saveError && !notice) return null;
  return (
    <div className="store-notes">
      {saveError && (
        <div
          className="store-note store-note--warning"
          role="alert"
          data-testid="save-warning"
        >
          Drawings cannot be saved: {saveError}
        </div>
      )}
      {notice && (
        <div className="store-note" role="status" data-testid="store-notice">
          <span>{notice}</span>
          <button
            type="button"
            className="store-note-close"
            aria-label="Dismiss"
            onClick={onDismissNotice}
          >
            <X size={14} />
          </button>
        </div>
      )}
    </div>
  );
}

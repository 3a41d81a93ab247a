import type { ReactNode } from "react";
import { BottomNote } from "./BottomNote";
import "./StoreNotes.css";

interface StoreNotesProps {
  saveError: string | null;
  notice: string | null;
  onDismissNotice: () => void;
  /** Other notes, shown above these. */
  children?: ReactNode;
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
  children,
}: StoreNotesProps) {
  if (!saveError && !notice && !children) return null;
  return (
    <div className="store-notes">
      {children}
      {saveError && (
        <BottomNote warning testId="save-warning">
          Drawings cannot be saved: {saveError}
        </BottomNote>
      )}
      {notice && (
        <BottomNote testId="store-notice" onDismiss={onDismissNotice}>
          {notice}
        </BottomNote>
      )}
    </div>
  );
}

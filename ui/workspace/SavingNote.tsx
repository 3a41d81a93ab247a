import { BottomNote } from "./BottomNote";
import type { StoreWriter } from "./store/store-writer";
import { useQuitting } from "./use-quitting";

interface SavingNoteProps {
  writer: StoreWriter;
}

/** While a quit waits for the drawings to be stored: says so, with the reason it waits. */
export function SavingNote({ writer }: SavingNoteProps) {
  const quitting = useQuitting(writer);
  if (!quitting) return null;
  return (
    <BottomNote testId="quit-saving-note">
      Saving… the app quits once the drawings are stored.
    </BottomNote>
  );
}

import { RecoveryOffer } from "./RecoveryOffer";
import { SavingNote } from "./SavingNote";
import type { ChatStore } from "./store/chat-store";
import { nativeBackend } from "./store/workspace-backend";
import { useRecoveryOffer } from "./use-recovery-offer";

interface QuitNotesProps {
  store: ChatStore;
}

/** The notes about quitting: "Saving…" while a quit waits, and what the last one could not store. */
export function QuitNotes({ store }: QuitNotesProps) {
  const offer = useRecoveryOffer(store, nativeBackend);
  return (
    <>
      <SavingNote writer={store.writer} />
      <RecoveryOffer offer={offer} />
    </>
  );
}

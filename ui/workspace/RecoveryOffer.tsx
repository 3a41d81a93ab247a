import { BottomNote } from "./BottomNote";
import type { RecoveryOfferState } from "./use-recovery-offer";
import "./RecoveryOffer.css";

interface RecoveryOfferProps {
  offer: RecoveryOfferState;
}

/** Offers the drawings the last quit could not store, until restored or discarded. */
export function RecoveryOffer({ offer }: RecoveryOfferProps) {
  if (!offer.file) return null;
  return (
    <BottomNote warning={offer.problem !== null} testId="recovery-offer">
      {offer.problem
        ? `Could not restore the unsaved drawings (kept in ${offer.file.path}): ${offer.problem} `
        : "Drawings from the last session were not saved when it quit. "}
      <button
        type="button"
        className="recovery-offer__button"
        data-testid="recovery-restore"
        disabled={offer.busy}
        onClick={offer.restore}
      >
        Restore
      </button>
      <button
        type="button"
        className="recovery-offer__button"
        data-testid="recovery-discard"
        disabled={offer.busy}
        onClick={offer.discard}
      >
        Discard
      </button>
    </BottomNote>
  );
}

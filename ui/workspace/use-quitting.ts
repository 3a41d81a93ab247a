import { useSyncExternalStore } from "react";
import type { StoreWriter } from "./store/store-writer";

/** Whether the app is waiting for the drawings to be stored before it quits. */
export function useQuitting(writer: StoreWriter): boolean {
  return useSyncExternalStore(
    (changed) => writer.onQuitting(changed),
    () => writer.isQuitting,
  );
}

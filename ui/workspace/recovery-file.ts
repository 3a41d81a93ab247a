import { invoke } from "../bridge";

/** A recovery file left by a quit that could not store everything. */
export interface RecoveryFile {
  path: string;
  text: string;
}

/** The recovery file beside the database, or null when there is none. */
export async function loadRecovery(): Promise<RecoveryFile | null> {
  return invoke<RecoveryFile | null>("load_recovery");
}

/** Removes it: once its drawings are stored, or when the user discards them. */
export async function removeRecovery(): Promise<void> {
  await invoke("remove_recovery");
}

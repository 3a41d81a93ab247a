import {
  StorageKeys,
  readPreference,
  writePreference,
} from "../../storage/page-storage";

// Stored only when switched off, so every existing install keeps checking.
const OFF = "off";

/** Whether the release check may run: on unless the user switched it off. */
export function updateCheckEnabled(): boolean {
  return (
    readPreference(
      StorageKeys.updateCheck,
      "Failed to read update setting:",
    ) !== OFF
  );
}

export function storeUpdateCheckEnabled(enabled: boolean): void {
  writePreference(
    StorageKeys.updateCheck,
    enabled ? "on" : OFF,
    "Failed to save update setting:",
  );
}

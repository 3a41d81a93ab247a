import {
  StorageKeys,
  readPreference,
  writePreference,
} from "../../storage/page-storage";

export function readTourCompleted(): boolean {
  return (
    readPreference(
      StorageKeys.tourCompleted,
      "Failed to read tutorial completion state:",
    ) === "true"
  );
}

export function writeTourCompleted(): void {
  writePreference(
    StorageKeys.tourCompleted,
    "true",
    "Failed to save tutorial completion state:",
  );
}

import { ask, openUrl } from "../../bridge";
import { fetchLatestVersion } from "./fetch-latest-version";
import type { UpdateSettings } from "./update-settings";
import { compareVersions } from "./version";

/** The version the user declined; kept for the page's life only. */
export interface SkippedVersion {
  version: string;
}

export function updateMessage(latest: string, current: string): string {
  return [
    `A new version ${latest} is available!`,
    `Current version: ${current}`,
    "Would you like to download it now?",
  ].join("\n\n");
}

async function offerUpdate(
  latest: string,
  settings: UpdateSettings,
  skipped: SkippedVersion,
): Promise<void> {
  try {
    const install = await ask(updateMessage(latest, settings.currentVersion), {
      title: "Update Available",
      kind: "info",
      yesLabel: "Install latest version",
      noLabel: "Skip this version",
    });
    if (install) await openUrl(settings.downloadUrl);
    else skipped.version = latest;
  } catch (error) {
    console.error("Error showing update dialog:", error);
  }
}

/** Asks whether to download a newer release, unless it was declined before. */
export async function checkForUpdate(
  settings: UpdateSettings,
  skipped: SkippedVersion,
): Promise<void> {
  try {
    const latest = await fetchLatestVersion(settings.latestVersionUrl);
    if (!latest || latest === skipped.version) return;
    if (compareVersions(settings.currentVersion, latest) < 0) {
      await offerUpdate(latest, settings, skipped);
    }
  } catch (error) {
    console.error("Version check failed:", error);
  }
}

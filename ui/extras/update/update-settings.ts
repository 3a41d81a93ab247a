export interface UpdateSettings {
  currentVersion: string;
  latestVersionUrl: string;
  downloadUrl: string;
}

/** What the build put into the page. */
export const BUILD_UPDATE_SETTINGS: UpdateSettings = {
  currentVersion: __INKVEIL_VERSION__,
  latestVersionUrl: __INKVEIL_LATEST_VERSION_URL__,
  downloadUrl: __INKVEIL_DOWNLOAD_URL__,
};

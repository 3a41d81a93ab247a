// Three groups of digits first; anything (such as a pre-release tag) may follow.
const RELEASE_PREFIX = /^\d+\.\d+\.\d+/;

/**
 * The latest released version named by the file at `url`, or null when the
 * request fails or the body does not read as a version.
 */
export async function fetchLatestVersion(
  url: string,
  now: () => number = Date.now,
): Promise<string | null> {
  try {
    // The time as query string keeps every cache out of the way.
    const response = await fetch(`${url}?${now()}`);
    if (!response.ok) return null;
    const text = (await response.text()).trim();
    return RELEASE_PREFIX.test(text) ? text : null;
  } catch (error) {
    console.error("Error fetching latest version:", error);
    return null;
  }
}

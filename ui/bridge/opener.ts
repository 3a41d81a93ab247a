import { invoke } from "./invoke";

/** Opens a URL with the desktop's default handler. */
export function openUrl(url: string): Promise<void> {
  return invoke<void>("shell:opener.open", { url, with: null });
}

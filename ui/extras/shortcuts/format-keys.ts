const MAC_PLATFORM = /Mac|iPod|iPhone|iPad/;

export function isMacPlatform(platform: string = navigator.platform): boolean {
  return MAC_PLATFORM.test(platform) || platform === "MacIntel";
}

const SYMBOLS: Record<string, [mac: string, other: string]> = {
  ctrl: ["⌘", "Ctrl"],
  control: ["⌘", "Ctrl"],
  alt: ["⌥", "Alt"],
  option: ["⌥", "Alt"],
  shift: ["⇧", "Shift"],
};

/** One key text from key names: ⌘⇧D on a Mac, Ctrl+Shift+D elsewhere. */
export function formatKeys(
  keys: readonly string[],
  platform: string = navigator.platform,
): string {
  const mac = isMacPlatform(platform);
  const names = keys.map((key) => {
    const symbol = SYMBOLS[key.toLowerCase()];
    return symbol ? symbol[mac ? 0 : 1] : key;
  });
  return names.join(mac ? "" : "+");
}

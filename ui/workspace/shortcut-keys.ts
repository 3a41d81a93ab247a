export type WindowShortcut = "palette" | "clear" | "transparency";

type KeyPress = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

/** The workspace's own combinations, tested in this order; null leaves the key to others. */
export function windowShortcutFor(e: KeyPress): WindowShortcut | null {
  if (!e.ctrlKey && !e.metaKey) return null;
  if (e.key.toLowerCase() === "k") return "palette";
  if (e.shiftKey && e.key === "T") return "clear";
  if (e.key === "t") return "transparency";
  return null;
}

export type GlobalShortcutId =
  | "toggle-overlay"
  | "toggle-ring"
  | "toggle-disc"
  | "show-shortcuts"
  | "next-monitor"
  | "pass-through"
  | "pointer-mode";

/** One global shortcut as the shell reports it. */
export interface GlobalShortcut {
  id: GlobalShortcutId;
  title: string;
  /** GTK syntax, "<Control><Shift>d"; "" when the action has none. */
  accelerator: string;
  /** "Ctrl+Shift+D"; "" when none. */
  display: string;
  default: string;
  default_display: string;
  /** Why the desktop does not hold it; "" when it does or there is none. */
  problem: string;
}

const row = (
  id: GlobalShortcutId,
  title: string,
  key: string,
  shown: string,
): GlobalShortcut => ({
  id,
  title,
  accelerator: `<Control><Shift>${key}`,
  display: `Ctrl+Shift+${shown}`,
  default: `<Control><Shift>${key}`,
  default_display: `Ctrl+Shift+${shown}`,
  problem: "",
});

/** What the shell starts with; shown until it has answered, or where there is no shell. */
export const DEFAULT_GLOBAL_SHORTCUTS: readonly GlobalShortcut[] = [
  row("toggle-overlay", "Show/Hide", "d", "D"),
  row("toggle-ring", "Cursor highlight", "c", "C"),
  row("toggle-disc", "Circle highlight", "x", "X"),
  row("show-shortcuts", "Show shortcuts", "slash", "/"),
  row("next-monitor", "Move to next monitor", "m", "M"),
  row("pass-through", "Pass clicks through", "g", "G"),
  row("pointer-mode", "Pointer mode", "l", "L"),
];

/** The combination shown for an action: "" when it has none. */
export function shortcutDisplay(
  shortcuts: readonly GlobalShortcut[],
  id: GlobalShortcutId,
): string {
  return shortcuts.find((s) => s.id === id)?.display ?? "";
}

import { formatKeys } from "./format-keys";
import { TOOL_KEYS, toolKeyText } from "./tool-keys";
import {
  DEFAULT_GLOBAL_SHORTCUTS,
  shortcutDisplay,
  type GlobalShortcut,
  type GlobalShortcutId,
} from "./global-shortcut-list";

export interface ShortcutRow {
  keys: string;
  description: string;
}

export interface ShortcutCategory {
  title: string;
  rows: ShortcutRow[];
}

const GLOBAL_ROWS: readonly [GlobalShortcutId, string][] = [
  ["toggle-overlay", "Show/Hide window"],
  ["show-shortcuts", "Show keyboard shortcuts"],
  ["toggle-ring", "Toggle cursor highlight"],
  ["toggle-disc", "Toggle circle highlight"],
  ["pass-through", "Pass clicks through to the desktop (the drawing stays)"],
  ["next-monitor", "Move the overlay to the next monitor"],
  [
    "pointer-mode",
    "Pointer mode: laser, spotlight, magnifier, off (Ctrl+wheel sizes the spotlight and lens)",
  ],
];

/** What a row shows for a global shortcut the user has cleared. */
export const NO_SHORTCUT = "Not set";

/** A combination as the shell writes it ("Ctrl+Shift+D", "Ctrl++") as key names. */
export function displayKeyNames(display: string): string[] {
  return display.split(/\+(?!$)/);
}

/** Every key combination of the app, written the way the platform writes them. */
export function shortcutCategories(
  platform: string = navigator.platform,
  globals: readonly GlobalShortcut[] = DEFAULT_GLOBAL_SHORTCUTS,
): ShortcutCategory[] {
  const keys = (...names: string[]) => formatKeys(names, platform);
  const globalKeys = (id: GlobalShortcutId) => {
    const display = shortcutDisplay(globals, id);
    return display ? keys(...displayKeyNames(display)) : NO_SHORTCUT;
  };
  return [
    {
      title: "Global Shortcuts",
      rows: GLOBAL_ROWS.map(([id, description]) => ({
        keys: globalKeys(id),
        description,
      })),
    },
    {
      title: "In-App Shortcuts",
      rows: [
        { keys: keys("Ctrl", "T"), description: "Toggle transparent mode" },
        { keys: keys("Ctrl", "Shift", "T"), description: "Clear canvas" },
        { keys: keys("Ctrl", "K"), description: "Open command palette" },
      ],
    },
    {
      title: "Excalidraw Tools",
      rows: [
        ...TOOL_KEYS.map(({ tool, name }) => ({
          keys: toolKeyText(tool) ?? "",
          description: `${name} tool`,
        })),
      ],
    },
    {
      title: "Excalidraw Actions",
      rows: [
        { keys: keys("Ctrl", "Z"), description: "Undo" },
        { keys: keys("Ctrl", "Shift", "Z"), description: "Redo" },
        { keys: keys("Ctrl", "C"), description: "Copy" },
        { keys: keys("Ctrl", "V"), description: "Paste" },
        { keys: keys("Ctrl", "D"), description: "Duplicate" },
        { keys: keys("Ctrl", "A"), description: "Select all" },
        { keys: "Delete", description: "Delete selected" },
      ],
    },
  ];
}

import { formatKeys } from "./format-keys";

export interface ShortcutRow {
  keys: string;
  description: string;
}

export interface ShortcutCategory {
  title: string;
  rows: ShortcutRow[];
}

/** Every key combination of the app, written the way the platform writes them. */
export function shortcutCategories(
  platform: string = navigator.platform,
): ShortcutCategory[] {
  const keys = (...names: string[]) => formatKeys(names, platform);
  return [
    {
      title: "Global Shortcuts",
      rows: [
        { keys: keys("Ctrl", "Shift", "D"), description: "Show/Hide window" },
        {
          keys: keys("Ctrl", "Shift", "?"),
          description: "Show keyboard shortcuts",
        },
        {
          keys: keys("Ctrl", "Shift", "C"),
          description: "Toggle cursor highlight",
        },
        {
          keys: keys("Ctrl", "Shift", "X"),
          description: "Toggle circle highlight",
        },
        {
          keys: keys("Ctrl", "Shift", "G"),
          description: "Pass clicks through to the desktop (the drawing stays)",
        },
        {
          keys: keys("Ctrl", "Shift", "M"),
          description: "Move the overlay to the next monitor",
        },
      ],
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
        { keys: "S or 1", description: "Selection tool" },
        { keys: "R or 2", description: "Rectangle tool" },
        { keys: "P or 7", description: "Draw tool" },
        { keys: "T or 8", description: "Text tool" },
        { keys: "K or 0", description: "Eraser tool" },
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

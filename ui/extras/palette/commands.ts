import {
  ArrowRight,
  Circle,
  Copy,
  Crosshair,
  Eraser,
  FileCode,
  FileImage,
  Flashlight,
  EyeOff,
  Hand,
  Highlighter,
  Image,
  Layers,
  Monitor,
  MousePointer2,
  MousePointerClick,
  PanelLeft,
  Pause,
  PenLine,
  Pilcrow,
  Plus,
  RectangleHorizontal,
  Redo2,
  RotateCcw,
  Settings,
  Shapes,
  SlidersHorizontal,
  Sparkles,
  TimerReset,
  Trash2,
  Undo2,
  Waypoints,
  Wand,
  ZoomIn,
  type LucideIcon,
} from "lucide-react";

import { toolKeyText } from "../shortcuts/tool-keys";
import type {
  GlobalShortcut,
  GlobalShortcutId,
} from "../shortcuts/global-shortcut-list";
import { PRESET_COUNTDOWNS } from "./countdown-commands";

export type CommandCategory = "actions" | "countdown" | "view" | "tools";

export interface PaletteCommand {
  id: string;
  label: string;
  category: CommandCategory;
  icon: LucideIcon;
  /** Display only; the palette binds no keys. */
  shortcut?: string;
  /** The global shortcut whose configured combination is shown as `shortcut`. */
  globalShortcut?: GlobalShortcutId;
  toolType?: string;
  /** A countdown start of this length. */
  seconds?: number;
  /** Related words the entry is found by, below its label and aliases. */
  keywords: string;
}

export const CATEGORY_HEADINGS: Record<CommandCategory, string> = {
  actions: "Actions",
  countdown: "Timer",
  view: "View",
  tools: "Tools",
};

export const CATEGORY_ORDER: readonly CommandCategory[] = [
  "actions",
  "countdown",
  "view",
  "tools",
];

function tool(
  toolType: string,
  name: string,
  icon: LucideIcon,
  keywords: string,
): PaletteCommand {
  return {
    id: `tool-${toolType}`,
    label: `Tool: ${name}`,
    category: "tools",
    icon,
    shortcut: toolKeyText(toolType),
    toolType,
    keywords,
  };
}

// The order here is the order within each group, and among equally good
// matches: each highlight's switch comes before its colours.
export const PALETTE_COMMANDS: readonly PaletteCommand[] = [
  {
    id: "new-chat",
    label: "New chat",
    category: "actions",
    icon: Plus,
    keywords: "create chat",
  },
  {
    id: "new-page",
    label: "New page",
    category: "actions",
    icon: Plus,
    keywords: "create page",
  },
  {
    id: "toggle-window-visibility",
    label: "Hide window",
    category: "actions",
    icon: EyeOff,
    globalShortcut: "toggle-overlay",
    keywords: "hide show minimize",
  },
  {
    id: "toggle-pass-through",
    label: "Pass clicks through",
    category: "actions",
    icon: MousePointerClick,
    globalShortcut: "pass-through",
    keywords: "click desktop mouse",
  },
  {
    id: "move-to-next-monitor",
    label: "Move to next monitor",
    category: "actions",
    icon: Monitor,
    globalShortcut: "next-monitor",
    keywords: "move",
  },
  {
    id: "toggle-transparency",
    label: "Enable transparency",
    category: "actions",
    icon: Layers,
    shortcut: "Ctrl+T",
    keywords: "transparent opacity dim dark background",
  },
  {
    id: "undo",
    label: "Undo",
    category: "actions",
    icon: Undo2,
    shortcut: "Ctrl+Z",
    keywords: "back revert history",
  },
  {
    id: "redo",
    label: "Redo",
    category: "actions",
    icon: Redo2,
    shortcut: "Ctrl+Shift+Z",
    keywords: "again history",
  },
  {
    id: "clear-canvas",
    label: "Clear canvas",
    category: "actions",
    icon: Trash2,
    shortcut: "Ctrl+Shift+T",
    keywords: "erase reset wipe",
  },
  {
    id: "toggle-auto-numbering",
    label: "Enable auto numbering",
    category: "actions",
    icon: Circle,
    keywords: "number marker steps",
  },
  {
    id: "reset-auto-numbering",
    label: "Reset auto numbering",
    category: "actions",
    icon: RotateCcw,
    keywords: "reset marker number",
  },
  {
    id: "copy-page-image",
    label: "Copy page as image",
    category: "actions",
    icon: Copy,
    keywords: "clipboard png picture",
  },
  {
    id: "save-page-png",
    label: "Save page as PNG…",
    category: "actions",
    icon: FileImage,
    keywords: "file picture",
  },
  {
    id: "save-page-svg",
    label: "Save page as SVG…",
    category: "actions",
    icon: FileCode,
    keywords: "file vector",
  },
  {
    id: "export-background",
    label: "Use transparent background for page images",
    category: "actions",
    icon: Image,
    keywords: "export copy save transparent white background",
  },
  ...PRESET_COUNTDOWNS,
  {
    id: "timer-pause",
    label: "Pause timer",
    category: "countdown",
    icon: Pause,
    keywords: "pause resume continue stop",
  },
  {
    id: "timer-reset",
    label: "Reset timer",
    category: "countdown",
    icon: TimerReset,
    keywords: "reset cancel stop",
  },
  {
    id: "toggle-sidebar",
    label: "Open sidebar",
    category: "view",
    icon: PanelLeft,
    keywords: "open close chats pages",
  },
  {
    id: "toggle-properties",
    label: "Show properties panel",
    category: "view",
    icon: SlidersHorizontal,
    keywords: "open close style colors",
  },
  {
    id: "show-shortcuts",
    label: "Show shortcuts",
    category: "view",
    icon: Waypoints,
    globalShortcut: "show-shortcuts",
    keywords: "help keyboard",
  },
  {
    id: "open-settings",
    label: "Open settings",
    category: "view",
    icon: Settings,
    keywords: "login colors updates",
  },
  {
    id: "start-tour",
    label: "Show instruction",
    category: "view",
    icon: Sparkles,
    keywords: "learn intro",
  },
  tool("selection", "Selection", MousePointer2, "pointer move"),
  tool("rectangle", "Rectangle", RectangleHorizontal, "shape"),
  tool("freedraw", "Draw", PenLine, "sketch"),
  tool("text", "Text", Pilcrow, "write label type"),
  tool("eraser", "Eraser", Eraser, "erase delete"),
  tool("arrow", "Arrow", ArrowRight, "connector"),
  tool("line", "Line", Waypoints, "segment"),
  tool("ellipse", "Ellipse", Shapes, "circle shape"),
  tool("diamond", "Diamond", Shapes, "shape"),
  tool("image", "Image", Image, "import picture insert"),
  tool("hand", "Hand", Hand, "move scroll drag"),
  tool("laser", "Laser pointer", Wand, "point present"),
  {
    id: "cursor-highlight-toggle",
    label: "Cursor highlight: Show/hide",
    category: "tools",
    icon: Highlighter,
    globalShortcut: "toggle-ring",
    keywords: "toggle",
  },
  {
    id: "cursor-color-green",
    label: "Cursor highlight color: Green",
    category: "tools",
    icon: Circle,
    keywords: "colour",
  },
  {
    id: "cursor-color-yellow",
    label: "Cursor highlight color: Yellow",
    category: "tools",
    icon: Circle,
    keywords: "colour",
  },
  {
    id: "cursor-color-red",
    label: "Cursor highlight color: Red",
    category: "tools",
    icon: Circle,
    keywords: "colour",
  },
  {
    id: "cursor-circle-highlight-toggle",
    label: "Circle highlight: Show/hide",
    category: "tools",
    icon: Highlighter,
    globalShortcut: "toggle-disc",
    keywords: "toggle cursor",
  },
  {
    id: "cursor-circle-color-green",
    label: "Circle highlight color: Green",
    category: "tools",
    icon: Circle,
    keywords: "colour cursor",
  },
  {
    id: "cursor-circle-color-yellow",
    label: "Circle highlight color: Yellow",
    category: "tools",
    icon: Circle,
    keywords: "colour cursor",
  },
  {
    id: "cursor-circle-color-red",
    label: "Circle highlight color: Red",
    category: "tools",
    icon: Circle,
    keywords: "colour cursor",
  },
  {
    id: "pointer-mode-next",
    label: "Pointer mode: Next",
    category: "tools",
    icon: Crosshair,
    globalShortcut: "pointer-mode",
    keywords: "laser spotlight magnifier present point",
  },
  {
    id: "pointer-mode-laser",
    label: "Pointer mode: Laser dot",
    category: "tools",
    icon: Wand,
    keywords: "point present trail",
  },
  {
    id: "pointer-mode-spotlight",
    label: "Pointer mode: Spotlight",
    category: "tools",
    icon: Flashlight,
    keywords: "dim focus present",
  },
  {
    id: "pointer-mode-magnifier",
    label: "Pointer mode: Magnifier",
    category: "tools",
    icon: ZoomIn,
    keywords: "lens zoom enlarge present",
  },
  {
    id: "pointer-mode-off",
    label: "Pointer mode: Off",
    category: "tools",
    icon: MousePointer2,
    keywords: "laser spotlight magnifier",
  },
];

/** The commands with the global shortcuts' configured combinations as their hints. */
export function withGlobalShortcuts(
  commands: readonly PaletteCommand[],
  globals: readonly GlobalShortcut[],
): PaletteCommand[] {
  return commands.map((command) => {
    if (!command.globalShortcut) return command;
    const display = globals.find(
      (g) => g.id === command.globalShortcut,
    )?.display;
    return { ...command, shortcut: display || undefined };
  });
}

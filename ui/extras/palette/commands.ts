import {
  ArrowRight,
  Circle,
  Copy,
  Eraser,
  FileCode,
  FileImage,
  EyeOff,
  Highlighter,
  Image,
  Layers,
  Monitor,
  MousePointer2,
  MousePointerClick,
  PanelLeft,
  PenLine,
  Pilcrow,
  Plus,
  RectangleHorizontal,
  RotateCcw,
  Shapes,
  SlidersHorizontal,
  Trash2,
  Waypoints,
  type LucideIcon,
} from "lucide-react";

import { toolKeyText } from "../shortcuts/tool-keys";
import type {
  GlobalShortcut,
  GlobalShortcutId,
} from "../shortcuts/global-shortcut-list";

export type CommandCategory = "actions" | "view" | "tools";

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
  keywords: string;
}

export const CATEGORY_HEADINGS: Record<CommandCategory, string> = {
  actions: "Actions",
  view: "View",
  tools: "Tools",
};

export const CATEGORY_ORDER: readonly CommandCategory[] = [
  "actions",
  "view",
  "tools",
];

// The order here is the order within each group.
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
    keywords: "hide show window",
  },
  {
    id: "toggle-pass-through",
    label: "Pass clicks through",
    category: "actions",
    icon: MousePointerClick,
    globalShortcut: "pass-through",
    keywords: "pass through click desktop mouse",
  },
  {
    id: "move-to-next-monitor",
    label: "Move to next monitor",
    category: "actions",
    icon: Monitor,
    globalShortcut: "next-monitor",
    keywords: "monitor screen display projector",
  },
  {
    id: "toggle-transparency",
    label: "Enable transparency",
    category: "actions",
    icon: Layers,
    shortcut: "Ctrl+T",
    keywords: "transparent opacity",
  },
  {
    id: "clear-canvas",
    label: "Clear canvas",
    category: "actions",
    icon: Trash2,
    shortcut: "Ctrl+Shift+T",
    keywords: "erase reset canvas",
  },
  {
    id: "toggle-auto-numbering",
    label: "Enable auto numbering",
    category: "actions",
    icon: Circle,
    keywords: "number markers",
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
    keywords: "export clipboard png picture",
  },
  {
    id: "save-page-png",
    label: "Save page as PNG…",
    category: "actions",
    icon: FileImage,
    keywords: "export file picture",
  },
  {
    id: "save-page-svg",
    label: "Save page as SVG…",
    category: "actions",
    icon: FileCode,
    keywords: "export file vector",
  },
  {
    id: "toggle-sidebar",
    label: "Open sidebar",
    category: "view",
    icon: PanelLeft,
    keywords: "open close sidebar",
  },
  {
    id: "toggle-properties",
    label: "Show properties panel",
    category: "view",
    icon: SlidersHorizontal,
    keywords: "open close properties",
  },
  {
    id: "show-shortcuts",
    label: "Show keyboard shortcuts",
    category: "view",
    icon: Waypoints,
    globalShortcut: "show-shortcuts",
    keywords: "help shortcuts",
  },
  {
    id: "tool-selection",
    label: "Tool: Selection",
    category: "tools",
    icon: MousePointer2,
    shortcut: toolKeyText("selection"),
    toolType: "selection",
    keywords: "select pointer",
  },
  {
    id: "tool-rectangle",
    label: "Tool: Rectangle",
    category: "tools",
    icon: RectangleHorizontal,
    shortcut: toolKeyText("rectangle"),
    toolType: "rectangle",
    keywords: "shape rectangle",
  },
  {
    id: "tool-draw",
    label: "Tool: Draw",
    category: "tools",
    icon: PenLine,
    shortcut: toolKeyText("freedraw"),
    toolType: "freedraw",
    keywords: "pencil free draw",
  },
  {
    id: "tool-text",
    label: "Tool: Text",
    category: "tools",
    icon: Pilcrow,
    shortcut: toolKeyText("text"),
    toolType: "text",
    keywords: "add text",
  },
  {
    id: "tool-eraser",
    label: "Tool: Eraser",
    category: "tools",
    icon: Eraser,
    shortcut: toolKeyText("eraser"),
    toolType: "eraser",
    keywords: "erase delete",
  },
  {
    id: "tool-arrow",
    label: "Tool: Arrow",
    category: "tools",
    icon: ArrowRight,
    shortcut: toolKeyText("arrow"),
    toolType: "arrow",
    keywords: "arrow connector",
  },
  {
    id: "tool-line",
    label: "Tool: Line",
    category: "tools",
    icon: Waypoints,
    shortcut: toolKeyText("line"),
    toolType: "line",
    keywords: "line segment",
  },
  {
    id: "tool-ellipse",
    label: "Tool: Ellipse",
    category: "tools",
    icon: Shapes,
    shortcut: toolKeyText("ellipse"),
    toolType: "ellipse",
    keywords: "circle ellipse",
  },
  {
    id: "tool-diamond",
    label: "Tool: Diamond",
    category: "tools",
    icon: Shapes,
    shortcut: toolKeyText("diamond"),
    toolType: "diamond",
    keywords: "diamond rhombus",
  },
  {
    id: "tool-image",
    label: "Tool: Image",
    category: "tools",
    icon: Image,
    shortcut: toolKeyText("image"),
    toolType: "image",
    keywords: "image import",
  },
  {
    id: "cursor-highlight-toggle",
    label: "Cursor highlight: Toggle",
    category: "tools",
    icon: Highlighter,
    globalShortcut: "toggle-ring",
    keywords: "cursor spotlight",
  },
  {
    id: "cursor-color-green",
    label: "Cursor color: Green",
    category: "tools",
    icon: Circle,
    keywords: "cursor green",
  },
  {
    id: "cursor-color-yellow",
    label: "Cursor color: Yellow",
    category: "tools",
    icon: Circle,
    keywords: "cursor yellow",
  },
  {
    id: "cursor-color-red",
    label: "Cursor color: Red",
    category: "tools",
    icon: Circle,
    keywords: "cursor red",
  },
  {
    id: "cursor-circle-highlight-toggle",
    label: "Circle highlight: Toggle",
    category: "tools",
    icon: Highlighter,
    globalShortcut: "toggle-disc",
    keywords: "cursor circle spotlight",
  },
  {
    id: "cursor-circle-color-green",
    label: "Circle color: Green",
    category: "tools",
    icon: Circle,
    keywords: "cursor circle green",
  },
  {
    id: "cursor-circle-color-yellow",
    label: "Circle color: Yellow",
    category: "tools",
    icon: Circle,
    keywords: "cursor circle yellow",
  },
  {
    id: "cursor-circle-color-red",
    label: "Circle color: Red",
    category: "tools",
    icon: Circle,
    keywords: "cursor circle red",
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

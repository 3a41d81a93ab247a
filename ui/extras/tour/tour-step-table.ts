import type { GlobalShortcutId } from "../shortcuts/global-shortcut-list";
import {
  CANVAS_ANCHOR,
  CLEAR_ANCHOR,
  HIDE_ANCHOR,
  TRANSPARENCY_ANCHOR,
} from "./tour-anchors";

/** The configured combination of a global shortcut; "" when it has none. */
export type ShortcutOf = (id: GlobalShortcutId) => string;

export type TourStepRow = {
  title: string;
  /** A text naming a global shortcut is written from the configured one. */
  description: string | ((shortcutOf: ShortcutOf) => string);
} & (
  | { kind: "over" }
  | { kind: "anchor"; anchor: string }
  | { kind: "tool"; tool: string }
  | { kind: "panel" }
);

export const TOUR_STEP_TABLE: readonly TourStepRow[] = [
  {
    kind: "over",
    title: "Welcome to Inkveil",
    description:
      "This quick tour shows the core controls so you can start drawing right away.",
  },
  {
    kind: "anchor",
    anchor: CANVAS_ANCHOR,
    title: "Your drawing canvas",
    description:
      "This is your transparent Inkveil canvas. Start sketching here as soon as the tour ends.",
  },
  {
    kind: "tool",
    tool: "selection",
    title: "Select and move",
    description:
      "Use the selection tool to move, resize, and adjust elements already on the canvas.",
  },
  {
    kind: "tool",
    tool: "rectangle",
    title: "Draw rectangles",
    description:
      "Pick rectangle when you want quick boxes, cards, and layout blocks.",
  },
  {
    kind: "tool",
    tool: "diamond",
    title: "Draw diamonds",
    description:
      "Use diamond for decisions, flowchart steps, and shapes that need extra emphasis.",
  },
  {
    kind: "tool",
    tool: "ellipse",
    title: "Draw ellipses",
    description:
      "Pick ellipse for circles, rounded callouts, and soft visual groupings.",
  },
  {
    kind: "tool",
    tool: "arrow",
    title: "Connect with arrows",
    description:
      "Use arrows to point things out and show direction between ideas on the canvas.",
  },
  {
    kind: "tool",
    tool: "line",
    title: "Draw lines",
    description:
      "Use straight lines for dividers, connectors, and simple structure guides.",
  },
  {
    kind: "tool",
    tool: "freedraw",
    title: "Freehand sketch",
    description:
      "Use draw for fast pen-style sketching, annotations, and rough ideas.",
  },
  {
    kind: "tool",
    tool: "text",
    title: "Add text",
    description:
      "Use text to label ideas, add notes, or turn sketches into clear callouts.",
  },
  {
    kind: "tool",
    tool: "image",
    title: "Insert images",
    description:
      "Add screenshots, references, or visual assets directly onto the canvas.",
  },
  {
    kind: "tool",
    tool: "eraser",
    title: "Erase elements",
    description:
      "Use the eraser to quickly remove strokes and shapes you no longer need.",
  },
  {
    kind: "tool",
    tool: "hand",
    title: "Pan the canvas",
    description:
      "Use the hand tool to move around large drawings without changing your content.",
  },
  {
    kind: "tool",
    tool: "lock",
    title: "Keep a tool active",
    description:
      "Turn on lock when you want to keep drawing with the same tool again and again.",
  },
  {
    kind: "panel",
    title: "Edit element properties",
    description:
      "Use this panel to adjust stroke, background, opacity, and layer order for the selected shape.",
  },
  {
    kind: "anchor",
    anchor: HIDE_ANCHOR,
    title: "Hide the app",
    description: (shortcutOf) => {
      const keys = shortcutOf("toggle-overlay");
      return keys
        ? `Use this control or the global shortcut ${keys} to hide Inkveil and bring it back later.`
        : "Use this control to hide Inkveil and bring it back later.";
    },
  },
  {
    kind: "anchor",
    anchor: TRANSPARENCY_ANCHOR,
    title: "Toggle transparency",
    description:
      "Switch between a fully transparent canvas and a dark transparent background while you draw.",
  },
  {
    kind: "anchor",
    anchor: CLEAR_ANCHOR,
    title: "Clear the current page",
    description:
      "This clears only the active page and always asks for confirmation before removing your drawing.",
  },
  {
    kind: "over",
    title: "Point without drawing",
    description: (shortcutOf) => {
      const keys = shortcutOf("pointer-mode");
      const modes =
        "a laser dot with a fading trail, a spotlight that dims everything but the pointer, and a magnifier lens. They work over any application, clicks still go through, and Ctrl+wheel sizes the spotlight and the lens.";
      return keys
        ? `${keys} steps through the pointer modes: ${modes}`
        : `The tray item Pointer Mode steps through the pointer modes: ${modes}`;
    },
  },
  {
    kind: "over",
    title: "You are ready",
    description: (shortcutOf) => {
      const keys = shortcutOf("show-shortcuts");
      const replay =
        "Replay this tour from the tray menu item Show Instruction.";
      return keys
        ? `${replay} Use ${keys} any time to open the keyboard shortcuts modal.`
        : `${replay} The tray menu item Show Shortcuts opens the keyboard shortcuts modal any time.`;
    },
  },
];

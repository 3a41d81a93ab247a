import type { DriveStep } from "driver.js";
import { placeToolbarProxy } from "./toolbar-proxy";
import { toolKeyText } from "../shortcuts/tool-keys";
import { PROPERTIES_ANCHOR, isShown, toolSelector } from "./tour-anchors";
import {
  DEFAULT_GLOBAL_SHORTCUTS,
  shortcutDisplay,
  type GlobalShortcut,
} from "../shortcuts/global-shortcut-list";
import {
  TOUR_STEP_TABLE,
  type ShortcutOf,
  type TourStepRow,
} from "./tour-step-table";

function toDriveStep(row: TourStepRow, shortcutOf: ShortcutOf): DriveStep {
  const description =
    typeof row.description === "string"
      ? row.description
      : row.description(shortcutOf);
  const popover = { title: row.title, description };
  switch (row.kind) {
    case "over":
      // No element: the library centres the popover on the screen.
      return { popover: { ...popover, align: "center" } };
    case "tool": {
      const keys = toolKeyText(row.tool);
      const text = keys ? `${description} Key: ${keys}.` : description;
      return {
        element: () => placeToolbarProxy(row.tool),
        disableActiveInteraction: true,
        popover: {
          ...popover,
          description: text,
          side: "bottom",
          align: "center",
        },
      };
    }
    case "panel":
      return {
        element: PROPERTIES_ANCHOR,
        disableActiveInteraction: true,
        popover: { ...popover, side: "right", align: "start" },
      };
    case "anchor":
      return {
        element: row.anchor,
        disableActiveInteraction: true,
        popover: { ...popover, side: "bottom", align: "center" },
      };
  }
}

/**
 * The tour's steps, leaving out tools and the panel that are not on screen;
 * texts naming a global shortcut name the configured one.
 */
export function buildTourSteps(
  shown: (selector: string) => boolean = isShown,
  globals: readonly GlobalShortcut[] = DEFAULT_GLOBAL_SHORTCUTS,
): DriveStep[] {
  const shortcutOf: ShortcutOf = (id) => shortcutDisplay(globals, id);
  return TOUR_STEP_TABLE.filter((row) => {
    if (row.kind === "tool") return shown(toolSelector(row.tool));
    if (row.kind === "panel") return shown(PROPERTIES_ANCHOR);
    return true;
  }).map((row) => toDriveStep(row, shortcutOf));
}

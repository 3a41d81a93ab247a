/**
 * The canvas kit's tools and the keys its own key handling gives them (its
 * toolbar shape list, its hand-tool key test and its laser key). The palette,
 * the shortcuts reference and the tour show keys from here only, so they
 * cannot drift apart.
 */
export interface ToolKeys {
  /** The kit's tool type, as in `toolbar-<tool>` and `setActiveTool`. */
  tool: string;
  name: string;
  /** Lower-case key values, letters first. */
  keys: readonly string[];
}

export const TOOL_KEYS: readonly ToolKeys[] = [
  { tool: "selection", name: "Selection", keys: ["v", "1"] },
  { tool: "rectangle", name: "Rectangle", keys: ["r", "2"] },
  { tool: "diamond", name: "Diamond", keys: ["d", "3"] },
  { tool: "ellipse", name: "Ellipse", keys: ["o", "4"] },
  { tool: "arrow", name: "Arrow", keys: ["a", "5"] },
  { tool: "line", name: "Line", keys: ["l", "6"] },
  { tool: "freedraw", name: "Draw", keys: ["p", "x", "7"] },
  { tool: "text", name: "Text", keys: ["t", "8"] },
  { tool: "image", name: "Image", keys: ["9"] },
  { tool: "eraser", name: "Eraser", keys: ["e", "0"] },
  { tool: "hand", name: "Hand", keys: ["h"] },
  // In the kit's "more tools" menu; K again goes back to selection.
  { tool: "laser", name: "Laser pointer", keys: ["k"] },
];

/** "V or 1"; undefined for a tool the table does not hold. */
export function toolKeyText(tool: string): string | undefined {
  const entry = TOOL_KEYS.find((t) => t.tool === tool);
  return entry?.keys.map((k) => k.toUpperCase()).join(" or ");
}

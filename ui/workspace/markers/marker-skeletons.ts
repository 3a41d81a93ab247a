import type { ElementSkeleton } from "../canvas/canvas-handle";

/** The label's font size: 17 for one digit, 13 for two, 10 for three or more. */
export function markerFontSize(n: number): number {
  const digits = String(n).length;
  if (digits <= 1) return 17;
  if (digits === 2) return 13;
  return 10;
}

/**
 * A numbered marker centred on scene point (x, y): a faint shadow offset
 * down and right, then the violet circle carrying the number.
 */
export function markerSkeletons(
  x: number,
  y: number,
  n: number,
  groupId: string,
): ElementSkeleton[] {
  return [
    {
      type: "ellipse",
      x: x - 17,
      y: y - 17,
      width: 44,
      height: 44,
      backgroundColor: "#1a1a2e",
      strokeColor: "transparent",
      fillStyle: "solid",
      roughness: 0,
      strokeWidth: 0,
      opacity: 30,
      groupIds: [groupId],
    },
    {
      type: "ellipse",
      x: x - 20,
      y: y - 20,
      width: 40,
      height: 40,
      backgroundColor: "#8B5CF6",
      strokeColor: "#FFFFFF",
      fillStyle: "solid",
      roughness: 0,
      strokeWidth: 2,
      groupIds: [groupId],
      label: {
        text: String(n),
        textAlign: "center",
        verticalAlign: "middle",
        fontSize: markerFontSize(n),
      },
    },
  ];
}

export type ViewKey =
  "workspace" | "cursor-ring" | "circle-highlight" | "timer-toast";

/** Which view a window shows, by its shell label (exact, case-sensitive). */
export function viewForLabel(label: string): ViewKey {
  if (label === "cursor-highlight") return "cursor-ring";
  if (label === "cursor-circle-highlight") return "circle-highlight";
  if (label === "timer-toast") return "timer-toast";
  return "workspace";
}

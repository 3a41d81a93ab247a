import { describe, expect, it } from "vitest";
import { viewForLabel, type ViewKey } from "./route";

describe("viewForLabel", () => {
  const cases: [string, ViewKey][] = [
    ["main", "workspace"],
    ["cursor-highlight", "cursor-ring"],
    ["cursor-circle-highlight", "circle-highlight"],
    ["timer-toast", "timer-toast"],
    ["Timer-Toast", "workspace"],
    ["TIMER-TOAST", "workspace"],
    [" timer-toast", "workspace"],
    ["cursor-highlight-extra", "workspace"],
    ["", "workspace"],
    ["settings", "workspace"],
  ];
  it.each(cases)("%j → %s", (label, view) => {
    expect(viewForLabel(label)).toBe(view);
  });
});

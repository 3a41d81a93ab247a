import { describe, expect, it } from "vitest";
import { countLabel } from "./count-label";

describe("count labels", () => {
  it.each([
    [0, "0 pages"],
    [1, "1 page"],
    [2, "2 pages"],
    [11, "11 pages"],
    [21, "21 pages"],
  ])("%i", (count, label) => {
    expect(countLabel(count, "page")).toBe(label);
  });
});

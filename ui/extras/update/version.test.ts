import { describe, expect, it } from "vitest";
import { compareVersions } from "./version";

describe("compareVersions", () => {
  it.each([
    ["0.0.27", "0.0.28", -1],
    ["0.0.27", "0.0.27", 0],
    ["0.0.27", "0.0.9", 1],
    ["0.0.27", "0.1", -1],
    ["0.0.27", "1.0.0-beta", -1],
    ["0.0.27", "0.0.27.1", -1],
    ["0.0.27.0", "0.0.27", 0],
    ["1.2", "1.2.0.0", 0],
    ["0.0.27abc", "0.0.27", 0],
    ["0.x.1", "0.0.1", 0],
    ["0..2", "0.0.2", 0],
    ["", "0", 0],
    ["10.0.0", "9.99.99", 1],
  ] as const)("%s against %s gives %i", (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

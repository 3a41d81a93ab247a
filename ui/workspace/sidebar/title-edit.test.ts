import { describe, expect, it } from "vitest";
import { committedTitle } from "./title-edit";

describe("committed titles", () => {
  it.each([
    ["Plan", "Plan"],
    ["  Plan B \t", "Plan B"],
    ["inner  spaces stay", "inner  spaces stay"],
    ["", null],
    ["   ", null],
    ["\n\t ", null],
  ])("%j → %j", (text, title) => {
    expect(committedTitle(text)).toBe(title);
  });
});

import { describe, expect, it } from "vitest";
import { markerGroupIds } from "./marker-group-ids";
import { markerFontSize, markerSkeletons } from "./marker-skeletons";

describe("marker skeletons", () => {
  it("are a faint shadow below, then the violet circle centred on the point", () => {
    expect(markerSkeletons(100, 200, 3, "g")).toEqual([
      {
        type: "ellipse",
        x: 83,
        y: 183,
        width: 44,
        height: 44,
        backgroundColor: "#1a1a2e",
        strokeColor: "transparent",
        fillStyle: "solid",
        roughness: 0,
        strokeWidth: 0,
        opacity: 30,
        groupIds: ["g"],
      },
      {
        type: "ellipse",
        x: 80,
        y: 180,
        width: 40,
        height: 40,
        backgroundColor: "#8B5CF6",
        strokeColor: "#FFFFFF",
        fillStyle: "solid",
        roughness: 0,
        strokeWidth: 2,
        groupIds: ["g"],
        label: {
          text: "3",
          textAlign: "center",
          verticalAlign: "middle",
          fontSize: 17,
        },
      },
    ]);
  });

  it.each([
    [1, 17],
    [9, 17],
    [10, 13],
    [99, 13],
    [100, 10],
    [12345, 10],
  ])("number %i is labelled at font size %i", (n, size) => {
    expect(markerFontSize(n)).toBe(size);
    expect(markerSkeletons(0, 0, n, "g")[1]!.label).toMatchObject({
      text: String(n),
      fontSize: size,
    });
  });

  it("group ids carry the time and a counter from 0, unique within one millisecond", () => {
    const next = markerGroupIds(() => 1700000000000);
    expect([next(), next(), next()]).toEqual([
      "marker-group-1700000000000-0",
      "marker-group-1700000000000-1",
      "marker-group-1700000000000-2",
    ]);
  });
});

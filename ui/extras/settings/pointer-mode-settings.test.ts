import { describe, expect, it } from "vitest";
import {
  DEFAULT_POINTER_MODE_SETTINGS as DEFAULTS,
  parsePointerModeSettings,
  pointerModeSettingsFrom,
} from "./pointer-mode-settings";

describe("stored pointer mode settings", () => {
  it("keeps what the shell would take and falls back per value for the rest", () => {
    const cases: [string | null, object][] = [
      [null, DEFAULTS],
      ["not json", DEFAULTS],
      ["[1, 2]", DEFAULTS],
      [
        JSON.stringify({
          laserColor: "#00FF80",
          laserFadeMs: 1500,
          spotlightRadius: 200,
          spotlightDim: 0.3,
          lensZoom: 3,
        }),
        {
          laserColor: "#00FF80",
          laserFadeMs: 1500,
          spotlightRadius: 200,
          spotlightDim: 0.3,
          lensZoom: 3,
        },
      ],
      [
        JSON.stringify({
          laserColor: "red",
          laserFadeMs: 12.5,
          spotlightRadius: 5000,
          spotlightDim: "0.3",
          lensZoom: 4,
        }),
        { ...DEFAULTS, lensZoom: 4 },
      ],
    ];
    for (const [text, expected] of cases) {
      expect(parsePointerModeSettings(text)).toEqual(expected);
    }
  });

  it("takes from the shell's answer only what is usable, keeping what is shown otherwise", () => {
    const shown = { ...DEFAULTS, spotlightRadius: 300 };
    for (const answer of [null, undefined, "text", 7, [1]]) {
      expect(pointerModeSettingsFrom(answer, shown)).toEqual(shown);
    }
    expect(
      pointerModeSettingsFrom(
        { lensZoom: 2.5, spotlightDim: 2, mode: "laser" },
        shown,
      ),
    ).toEqual({ ...shown, lensZoom: 2.5 });
  });
});

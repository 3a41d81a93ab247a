import { describe, expect, it } from "vitest";
import {
  DEFAULT_POINTER_MODE_SETTINGS as DEFAULTS,
  parsePointerModeSettings,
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
});

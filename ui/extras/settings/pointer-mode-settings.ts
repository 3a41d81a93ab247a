// The pointer modes' settings as the page keeps them: the shell starts with its
// defaults each run and is handed the stored ones once the page is up.
import {
  StorageKeys,
  readPreference,
  writePreference,
} from "../../storage/page-storage";

export interface PointerModeSettings {
  laserColor: string;
  laserFadeMs: number;
  spotlightRadius: number;
  spotlightDim: number;
  lensZoom: number;
}

export const DEFAULT_POINTER_MODE_SETTINGS: PointerModeSettings = {
  laserColor: "#ff2020",
  laserFadeMs: 1000,
  spotlightRadius: 150,
  spotlightDim: 0.6,
  lensZoom: 2,
};

const HEX = /^#[0-9a-f]{6}$/i;

function within(value: unknown, low: number, high: number): value is number {
  return typeof value === "number" && value >= low && value <= high;
}

/** What the shell would take from a stored text; anything unusable is the default. */
export function parsePointerModeSettings(
  text: string | null,
): PointerModeSettings {
  let parsed: unknown = {};
  try {
    parsed = text ? JSON.parse(text) : {};
  } catch {
    parsed = {};
  }
  return pointerModeSettingsFrom(parsed);
}

/**
 * The usable values of an answer (the shell's, or a stored record); each value
 * missing or out of bounds, or the whole answer when it is not an object, is
 * the fallback's.
 */
export function pointerModeSettingsFrom(
  value: unknown,
  fallback: PointerModeSettings = DEFAULT_POINTER_MODE_SETTINGS,
): PointerModeSettings {
  const stored: Record<string, unknown> =
    value && typeof value === "object" && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  const pick = <K extends keyof PointerModeSettings>(
    key: K,
    ok: (value: unknown) => boolean,
  ): PointerModeSettings[K] =>
    ok(stored[key]) ? (stored[key] as PointerModeSettings[K]) : fallback[key];
  return {
    laserColor: pick("laserColor", (v) => typeof v === "string" && HEX.test(v)),
    laserFadeMs: pick(
      "laserFadeMs",
      (v) => within(v, 200, 5000) && Number.isInteger(v),
    ),
    spotlightRadius: pick(
      "spotlightRadius",
      (v) => within(v, 40, 800) && Number.isInteger(v),
    ),
    spotlightDim: pick("spotlightDim", (v) => within(v, 0.1, 0.9)),
    lensZoom: pick("lensZoom", (v) => within(v, 1.5, 4)),
  };
}

export function readPointerModeSettings(): PointerModeSettings {
  return parsePointerModeSettings(
    readPreference(
      StorageKeys.pointerModes,
      "Failed to read pointer mode settings:",
    ),
  );
}

export function storePointerModeSettings(settings: PointerModeSettings): void {
  writePreference(
    StorageKeys.pointerModes,
    JSON.stringify(settings),
    "Failed to save pointer mode settings:",
  );
}

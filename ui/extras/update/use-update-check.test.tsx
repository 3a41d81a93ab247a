// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { storeUpdateCheckEnabled } from "./update-check-preference";
import type { UpdateSettings } from "./update-settings";
import { UPDATE_CHECK_DELAY_MS, useUpdateCheck } from "./use-update-check";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const BUILD: UpdateSettings = {
  currentVersion: "0.0.27",
  latestVersionUrl: "https://releases.example/latest.txt",
  downloadUrl: "https://example.app/download",
};

function Checker({ settings }: { settings: UpdateSettings }) {
  useUpdateCheck(true, settings);
  return null;
}

/** Mounts the hook, lets the delay pass, and says whether the network was asked. */
async function contacted(settings: UpdateSettings): Promise<boolean> {
  const fetched = vi.fn(async () => new Response("0.0.27"));
  vi.stubGlobal("fetch", fetched);
  const root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Checker settings={settings} />));
  await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_DELAY_MS));
  act(() => root.unmount());
  return fetched.mock.calls.length > 0;
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the release check", () => {
  it.each([
    ["runs by default", undefined, BUILD, true],
    ["stays off once switched off", false, BUILD, false],
    ["runs again once switched back on", true, BUILD, true],
    [
      "never runs for a build without an address",
      undefined,
      { ...BUILD, latestVersionUrl: "" },
      false,
    ],
  ])("%s", async (_name, stored, settings, expected) => {
    if (stored !== undefined) storeUpdateCheckEnabled(stored);
    expect(await contacted(settings)).toBe(expected);
  });
});

import type { Config, DriveStep, DriverHook } from "driver.js";
import { TOOLBAR_PROXY_ID } from "./toolbar-proxy";

// A tool's proxy box already leaves room around the button.
const applyStagePadding: DriverHook = (element, _step, { driver }) => {
  const onTool = element?.id === TOOLBAR_PROXY_ID;
  driver.setConfig({
    ...driver.getConfig(),
    stagePadding: onTool ? 4 : 12,
    stageRadius: onTool ? 6 : 12,
  });
};

/** `onEnded` runs however the tour ends; it may run twice for one ending. */
export function tourConfig(steps: DriveStep[], onEnded: () => void): Config {
  return {
    steps,
    // Each step at once: the moving cut-out repaints the whole screen on every frame, which a
    // software renderer shows as a step arriving a second or more after its click.
    animate: false,
    smoothScroll: true,
    allowClose: true,
    overlayOpacity: 0.55,
    stagePadding: 12,
    stageRadius: 12,
    popoverClass: "inkveil-tutorial-popover",
    showButtons: ["previous", "next", "close"],
    showProgress: true,
    progressText: "{{current}} / {{total}}",
    nextBtnText: "Next",
    prevBtnText: "Back",
    doneBtnText: "Start drawing",
    disableActiveInteraction: true,
    onHighlightStarted: applyStagePadding,
    // The library skips onDestroyed while the first step is still settling
    // (Escape or close at once). Ending the tour here on the user's request
    // keeps the completion rule for every way out.
    onDestroyStarted: (_element, _step, { driver }) => {
      driver.destroy();
      onEnded();
    },
    onDestroyed: () => onEnded(),
  };
}

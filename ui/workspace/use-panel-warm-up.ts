import { useEffect } from "react";

/**
 * The faces the panels draw their text in (the palette's Inter, the settings
 * dialog's DM Sans). A face loads on its first use, so the first opening of a
 * panel would wait for it and lay its text out twice.
 */
export const PANEL_FONTS = [
  '400 16px "Inter"',
  '600 16px "Inter"',
  '600 16px "DM Sans"',
] as const;

/** Delay after the canvas is up: its own first frames come first. */
const WARM_UP_DELAY_MS = 500;

/**
 * Loads the panels' fonts once the canvas is on screen, in idle time, so that
 * a panel's first frame already has them.
 */
export function usePanelWarmUp(canvasReady: boolean): void {
  useEffect(() => {
    if (!canvasReady) return;
    let idle = 0;
    const timer = window.setTimeout(() => {
      const load = () => {
        for (const font of PANEL_FONTS) {
          // A face that cannot load only leaves its panel to the fallback.
          document.fonts.load(font).catch(() => {});
        }
      };
      if (typeof requestIdleCallback === "function") {
        idle = requestIdleCallback(load, { timeout: 2000 });
      } else {
        load();
      }
    }, WARM_UP_DELAY_MS);
    return () => {
      window.clearTimeout(timer);
      if (idle && typeof cancelIdleCallback === "function") {
        cancelIdleCallback(idle);
      }
    };
  }, [canvasReady]);
}

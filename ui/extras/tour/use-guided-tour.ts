import "driver.js/dist/driver.css";
import "./tour-popover.css";

import { driver, type Driver } from "driver.js";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
} from "react";
import { removeToolbarProxy } from "./toolbar-proxy";
import { currentGlobalShortcuts } from "../shortcuts/global-shortcuts";
import { isShown, isTourReady } from "./tour-anchors";
import { readTourCompleted, writeTourCompleted } from "./tour-completion";
import { tourConfig } from "./tour-config";
import { buildTourSteps } from "./tour-steps";

export const AUTO_START_DELAY_MS = 300;

export interface GuidedTourInputs {
  /** Only its presence matters. */
  activePage: unknown;
  /** The workspace is on screen. */
  mounted: boolean;
  onBeforeStart: () => void;
  /** After the tour has gone, however it ended. */
  onEnded?: () => void;
}

export interface GuidedTour {
  /** A tour has ended at least once (remembered across loads). */
  completed: boolean;
  /** A tour is running now. */
  active: boolean;
  /** Starts a tour unless one runs or the workspace is not ready for it. */
  start: () => void;
  /** Ends the running tour, if any. */
  end: () => void;
}

/** The guided tour: first-run start, replays, and completion however it ends. */
export function useGuidedTour({
  activePage,
  mounted,
  onBeforeStart,
  onEnded,
}: GuidedTourInputs): GuidedTour {
  const [completed, setCompleted] = useState(readTourCompleted);
  const [active, setActive] = useState(false);
  const running = useRef<Driver | null>(null);
  const autoStarted = useRef(false);
  const beforeStart = useRef(onBeforeStart);
  const ended = useRef(onEnded);
  useLayoutEffect(() => {
    beforeStart.current = onBeforeStart;
    ended.current = onEnded;
  });

  const finish = useCallback((tour: Driver) => {
    if (running.current !== tour) return;
    removeToolbarProxy();
    running.current = null;
    setActive(false);
    writeTourCompleted();
    setCompleted(true);
    ended.current?.();
  }, []);

  const start = useCallback(() => {
    if (!isTourReady() || running.current) return;
    beforeStart.current();
    setActive(true);
    const tour: Driver = driver(
      tourConfig(buildTourSteps(isShown, currentGlobalShortcuts()), () =>
        finish(tour),
      ),
    );
    running.current = tour;
    tour.drive(0);
  }, [finish]);

  const end = useCallback(() => {
    const tour = running.current;
    if (!tour) return;
    tour.destroy();
    // As for the user's endings: its destroyed hook may not come.
    finish(tour);
  }, [finish]);

  useEffect(() => {
    if (completed || autoStarted.current || !mounted || !activePage) return;
    if (!isTourReady()) return;
    const timer = window.setTimeout(() => {
      if (autoStarted.current || !isTourReady()) return;
      autoStarted.current = true;
      start();
    }, AUTO_START_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [activePage, mounted, completed, start]);

  useEffect(() => () => running.current?.destroy(), []);

  return { completed, active, start, end };
}

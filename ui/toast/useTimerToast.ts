import { useCallback, useEffect, useRef, useState } from "react";
import { invoke, listen } from "../bridge";
import { createChimePlayer } from "./chimePlayer";

export const AUTO_DISMISS_MS = 10_000;
export const HIDE_FAILED = "Failed to hide timer toast:";
export const LISTEN_FAILED = "Failed to listen for timer toast events:";

/**
 * Chimes and arms the auto-dismiss on every "timer-toast-show"; returns the
 * dismiss action shared by the buttons and the timer.
 */
export function useTimerToast(): () => void {
  const [player] = useState(createChimePlayer);
  const timer = useRef<number | undefined>(undefined);
  // Bumped on each dismiss so that a chime still starting then arms nothing.
  const dismissals = useRef(0);

  const cancelTimer = useCallback(() => {
    window.clearTimeout(timer.current);
    timer.current = undefined;
  }, []);

  const dismiss = useCallback(() => {
    dismissals.current++;
    cancelTimer();
    player.stop();
    invoke("hide_timer_toast").catch((error: unknown) =>
      console.error(HIDE_FAILED, error),
    );
  }, [player, cancelTimer]);

  useEffect(() => {
    let mounted = true;

    async function onShow() {
      if (!mounted) return;
      const seen = dismissals.current;
      // The earlier alert's countdown must not dismiss this one while its chime starts.
      cancelTimer();
      await player.play();
      if (!mounted || dismissals.current !== seen) return;
      cancelTimer();
      timer.current = window.setTimeout(dismiss, AUTO_DISMISS_MS);
    }

    const subscription = listen("timer-toast-show", () => void onShow());
    subscription.catch((error: unknown) => console.error(LISTEN_FAILED, error));

    return () => {
      mounted = false;
      cancelTimer();
      player.stop();
      subscription.then(
        (unlisten) => unlisten(),
        () => {},
      );
    };
  }, [player, cancelTimer, dismiss]);

  return dismiss;
}

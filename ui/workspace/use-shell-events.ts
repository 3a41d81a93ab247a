import { useEffect, useEffectEvent } from "react";
import { listen } from "../bridge";

export interface ShellEventHandlers {
  onShowShortcuts: () => void;
  onShowTutorial: () => void;
  onShowSettings: () => void;
}

/** The shell's requests to open an overlay, heard from mount to unmount. */
export function useShellEvents(handlers: ShellEventHandlers): void {
  const dispatch = useEffectEvent((event: string) => {
    if (event === "show-shortcuts") handlers.onShowShortcuts();
    else if (event === "show-tutorial") handlers.onShowTutorial();
    else if (event === "show-settings") handlers.onShowSettings();
  });

  useEffect(() => {
    let active = true;
    const stops: (() => void)[] = [];
    for (const event of [
      "show-shortcuts",
      "show-tutorial",
      "show-settings",
    ] as const) {
      listen(event, () => dispatch(event)).then(
        (stop) => (active ? stops.push(stop) : stop()),
        (error: unknown) =>
          console.error(`Failed to listen for ${event}:`, error),
      );
    }
    return () => {
      active = false;
      for (const stop of stops) stop();
    };
  }, []);
}

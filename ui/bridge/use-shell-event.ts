import { useEffect, useEffectEvent } from "react";
import type { EventName, EventPayloads } from "./contract";
import { listen, type BridgeEvent } from "./listen";

/**
 * Hears a shell event from mount to unmount. The handler may change on every
 * render; the subscription does not. A subscription that the shell confirms
 * only after unmount is ended at once.
 */
export function useShellEvent<E extends EventName>(
  event: E,
  handler: (event: BridgeEvent<EventPayloads[E]>) => void,
): void {
  const handle = useEffectEvent(handler);
  useEffect(() => {
    let live = true;
    let stop: (() => void) | undefined;
    listen(event, (heard) => handle(heard)).then(
      (unlisten) => (live ? (stop = unlisten) : unlisten()),
      (error: unknown) =>
        console.error(`Failed to listen for ${event}:`, error),
    );
    return () => {
      live = false;
      stop?.();
    };
  }, [event]);
}

import type { EventName, EventPayloads } from "./contract";
import { invoke } from "./invoke";

export interface BridgeEvent<T> {
  event: string;
  id: number;
  payload: T;
}

type Handler = (e: BridgeEvent<unknown>) => void;

// event name → subscription id → handler
const subscriptions = new Map<string, Map<number, Handler>>();

function emit(event: string, payload: unknown): void {
  const handlers = subscriptions.get(event);
  if (!handlers) return;
  // Snapshot: a handler may unlisten itself or others while we iterate.
  for (const [id, handler] of [...handlers]) {
    try {
      handler({ event, id, payload });
    } catch (error) {
      // One faulty handler must not starve the rest; still surface the error.
      queueMicrotask(() => {
        throw error;
      });
    }
  }
}

window.__inkveilEmit = emit;

/**
 * Subscribes to a shell event. Resolves once the shell has registered the
 * subscription; the returned function ends it (idempotent).
 */
export async function listen<E extends EventName>(
  event: E,
  handler: (e: BridgeEvent<EventPayloads[E]>) => void,
): Promise<() => void> {
  const id = await invoke<number>("shell:event.listen", { event });
  let handlers = subscriptions.get(event);
  if (!handlers) {
    handlers = new Map();
    subscriptions.set(event, handlers);
  }
  handlers.set(id, handler as Handler);

  let active = true;
  return () => {
    if (!active) return;
    active = false;
    const current = subscriptions.get(event);
    current?.delete(id);
    if (current?.size === 0) subscriptions.delete(event);
    // Nothing useful to do if the shell already forgot the subscription.
    invoke("shell:event.unlisten", { event, id }).catch(() => {});
  };
}

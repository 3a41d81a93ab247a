import { useState, useSyncExternalStore } from "react";
import { ChatStore } from "./store/chat-store";

/** One store per view, with its state as React state. */
export function useChatStore() {
  const [store] = useState(() => new ChatStore());
  const state = useSyncExternalStore(store.subscribe, store.getState);
  return { store, state };
}

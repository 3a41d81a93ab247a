import { useCallback, useEffect, useState } from "react";
import {
  loadRecovery,
  removeRecovery,
  type RecoveryFile,
} from "./recovery-file";
import type { ChatStore } from "./store/chat-store";
import {
  readRecovery,
  restoreRecovery,
  withLaterElements,
  type RecoveryContent,
} from "./store/recovery-record";
import type { WorkspaceBackend } from "./store/workspace-backend";

export interface RecoveryOfferState {
  /** The file on offer; null when there is none (or it is done with). */
  file: RecoveryFile | null;
  /** Why the last restore or discard failed; the file is kept. */
  problem: string | null;
  busy: boolean;
  restore: () => void;
  discard: () => void;
}

/** Where the page opens after a restore's reload: the recovered page that was shown. */
const OPEN_AFTER_RESTORE = "inkveil_open_after_restore";

interface PagePlace {
  chatId: string;
  pageId: string;
}

function shownAtQuit(content: RecoveryContent): PagePlace | null {
  const { list } = content;
  if (list && content.pages.some((p) => p.chatId === list.activeChatId)) {
    return { chatId: list.activeChatId, pageId: list.activePageId };
  }
  const first = content.pages[0];
  if (!first) return null;
  return {
    chatId: first.chatId,
    pageId: (JSON.parse(first.text) as { id: string }).id,
  };
}

// Once the reloaded workspace names the chat, it is opened at that page.
function openWhenLoaded(store: ChatStore, place: PagePlace): () => void {
  const tryOpen = () => {
    const chat = store.getState().chats.find((c) => c.id === place.chatId);
    if (!chat) return false;
    store.handleSelectChat(chat.id);
    store.handleSelectPage(place.pageId);
    return true;
  };
  if (tryOpen()) return () => {};
  const stop = store.subscribe(() => {
    if (tryOpen()) stop();
  });
  return stop;
}

function pageElements(store: ChatStore, id: string) {
  for (const chat of store.getState().chats) {
    const page = chat.pages.find((p) => p.id === id);
    if (page) return page.elements;
  }
  return undefined;
}

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Offers what a quit could not store. Restore writes it through the store's
 * own commands and removes the file only once all of it is stored; the page
 * then loads again to show the workspace as the store holds it.
 */
export function useRecoveryOffer(
  store: ChatStore,
  backend: WorkspaceBackend,
  reload: () => void = () => window.location.reload(),
): RecoveryOfferState {
  const [file, setFile] = useState<RecoveryFile | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const saved = sessionStorage.getItem(OPEN_AFTER_RESTORE);
    if (!saved) return;
    sessionStorage.removeItem(OPEN_AFTER_RESTORE);
    return openWhenLoaded(store, JSON.parse(saved) as PagePlace);
  }, [store]);

  useEffect(() => {
    let live = true;
    loadRecovery().then(
      (found) => {
        if (live) setFile(found);
      },
      (error: unknown) => {
        if (live) setProblem(reasonOf(error));
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const restore = useCallback(() => {
    if (!file || busy) return;
    setBusy(true);
    void (async () => {
      try {
        // What this session drew goes in first, and stays in the recovered pages.
        store.saveCurrentPage();
        await store.flush();
        const content = withLaterElements(readRecovery(file.text), (id) =>
          store.isPageRead(id) ? pageElements(store, id) : undefined,
        );
        await restoreRecovery(backend, content);
        await removeRecovery();
        setFile(null);
        const place = shownAtQuit(content);
        if (place) {
          sessionStorage.setItem(OPEN_AFTER_RESTORE, JSON.stringify(place));
        }
        reload();
      } catch (error) {
        setProblem(reasonOf(error));
      } finally {
        setBusy(false);
      }
    })();
  }, [file, busy, store, backend, reload]);

  const discard = useCallback(() => {
    if (!file || busy) return;
    setBusy(true);
    removeRecovery().then(
      () => {
        setFile(null);
        setProblem(null);
        setBusy(false);
      },
      (error: unknown) => {
        setProblem(reasonOf(error));
        setBusy(false);
      },
    );
  }, [file, busy]);

  return { file, problem, busy, restore, discard };
}

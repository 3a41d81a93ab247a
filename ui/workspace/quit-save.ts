import type { StoreWriter } from "./store/store-writer";

/** How long the quit hook keeps trying to store the drawings unless told. */
export const QUIT_BUDGET_MS = 9000;

export interface QuitOptions {
  /** How long the hook may keep trying before it hands over what is unsaved. */
  budgetMs?: number;
}

declare global {
  interface Window {
    /**
     * Called by the native shell before the process exits; it waits for the
     * answer: true once everything drawn reached the store, else the text of
     * a recovery file holding what did not.
     */
    __inkveilBeforeQuit?: (options?: QuitOptions) => Promise<true | string>;
  }
}

type Writer = Pick<StoreWriter, "flush" | "settleForQuit" | "recovery">;

/** The most the quit hook waits for input already on its way to the page. */
export const INPUT_SETTLE_MS = 300;

// A pointer-up sent just before the quit may reach the page after it: the
// canvas puts a stroke into its scene only then. Input is handled before the
// next frame is drawn; a hidden window draws none, hence the bound.
function inputHandled(): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, INPUT_SETTLE_MS);
    if (typeof requestAnimationFrame !== "function") return;
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        clearTimeout(timer);
        resolve();
      }),
    );
  });
}

/**
 * Saves on page unload and before the app quits; the quit hook retries a
 * blocked write until its budget is spent. Returns the undo.
 */
export function saveOnExit(save: () => void, writer: Writer): () => void {
  const saveNow = () => {
    save();
    void writer.flush();
  };
  const beforeQuit = async (options: QuitOptions = {}) => {
    const budget = options.budgetMs ?? QUIT_BUDGET_MS;
    const deadline = Date.now() + budget;
    try {
      await inputHandled();
      save();
      return (await writer.settleForQuit(deadline)) ?? true;
    } catch (error) {
      console.error("Failed to save before quitting:", error);
      return writer.recovery();
    }
  };
  window.addEventListener("pagehide", saveNow);
  window.__inkveilBeforeQuit = beforeQuit;
  return () => {
    window.removeEventListener("pagehide", saveNow);
    if (window.__inkveilBeforeQuit === beforeQuit) {
      delete window.__inkveilBeforeQuit;
    }
  };
}

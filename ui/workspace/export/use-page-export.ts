import { useCallback, useEffect, useRef, useState } from "react";
import { invoke, useShellEvent } from "../../bridge";
import type { ExportBackground, ExportFormat } from "../canvas/canvas-handle";
import type { ChatStore } from "../store/chat-store";
import { findActivePage } from "../store/chat-store";
import {
  copyPageAsImage,
  pageImageData,
  readExportBackground,
  savePageAs,
  storeExportBackground,
} from "./export-page";

export interface ExportNote {
  kind: "done" | "error";
  text: string;
}

/** How long a note of a finished export stays; errors stay until dismissed. */
const DONE_NOTE_MS = 4000;

function reason(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Copy and save of the active page, with the note that tells how it went. */
export function usePageExport(store: ChatStore) {
  const [background, setBackgroundState] =
    useState<ExportBackground>(readExportBackground);
  const [note, setNote] = useState<ExportNote | null>(null);
  const busy = useRef(false);

  useEffect(() => {
    if (note?.kind !== "done") return;
    const timer = setTimeout(() => setNote(null), DONE_NOTE_MS);
    return () => clearTimeout(timer);
  }, [note]);

  // The shell's export of the active page to a file named on its command line.
  const answerShell = async ({
    id,
    format,
  }: {
    id: number;
    format: ExportFormat;
  }) => {
    const canvas = store.getState().canvas;
    try {
      if (!canvas) throw new Error("the page is still loading");
      const data = await pageImageData(canvas, format, background);
      await invoke("finish_export", { id, data });
    } catch (error) {
      await invoke("finish_export", { id, error: reason(error) }).catch(
        () => {},
      );
    }
  };
  useShellEvent("export-page", (event) => void answerShell(event.payload));

  const setBackground = useCallback((next: ExportBackground) => {
    setBackgroundState(next);
    storeExportBackground(next);
  }, []);

  const run = useCallback(
    async (work: () => Promise<string | null>) => {
      const canvas = store.getState().canvas;
      if (!canvas || busy.current) return;
      busy.current = true;
      try {
        const done = await work();
        if (done) setNote({ kind: "done", text: done });
      } catch (error) {
        setNote({
          kind: "error",
          text: `Cannot export the page: ${reason(error)}`,
        });
      } finally {
        busy.current = false;
      }
    },
    [store],
  );

  const copyAsImage = useCallback(
    () =>
      run(async () => {
        const canvas = store.getState().canvas;
        if (!canvas) return null;
        await copyPageAsImage(canvas, background);
        return "Page copied as image.";
      }),
    [run, store, background],
  );

  const saveAs = useCallback(
    (format: ExportFormat) =>
      run(async () => {
        const state = store.getState();
        if (!state.canvas) return null;
        const title = findActivePage(state)?.title ?? "";
        const path = await savePageAs(state.canvas, format, title, background);
        return path ? `Saved to ${path}` : null;
      }),
    [run, store, background],
  );

  return {
    background,
    setBackground,
    copyAsImage,
    saveAs,
    note,
    dismissNote: () => setNote(null),
  };
}

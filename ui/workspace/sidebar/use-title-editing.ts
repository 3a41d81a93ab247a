import { useRef, useState } from "react";
import { committedTitle } from "./title-edit";

interface Editing {
  id: string;
  text: string;
}

/**
 * The one chat or page whose title is being edited, and its text. An edit
 * ends once: the blur that follows Enter or Escape finds nothing to commit.
 */
export function useTitleEditing() {
  const [editing, setEditing] = useState<Editing | null>(null);
  const current = useRef<Editing | null>(null);

  const set = (next: Editing | null) => {
    current.current = next;
    setEditing(next);
  };

  return {
    editingId: editing?.id ?? null,
    editText: editing?.text ?? "",
    start: (id: string, title: string) => set({ id, text: title }),
    change: (text: string) => {
      if (current.current) set({ ...current.current, text });
    },
    commit: (rename: (id: string, title: string) => void) => {
      const ended = current.current;
      if (!ended) return;
      set(null);
      const title = committedTitle(ended.text);
      if (title !== null) rename(ended.id, title);
    },
    cancel: () => set(null),
  };
}

export type TitleEditing = ReturnType<typeof useTitleEditing>;

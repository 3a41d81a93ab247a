import { useState } from "react";
import { invoke } from "../../bridge";
import type { GlobalShortcutId } from "../shortcuts/global-shortcut-list";
import { acceptGlobalShortcuts } from "../shortcuts/global-shortcuts";

/** Where a refusal shows: the row of one shortcut, or beside "Reset to defaults". */
export type EditTarget = GlobalShortcutId | "reset";

const messageOf = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

/**
 * Changing the global shortcuts: which one is being recorded, and the
 * refusal each row shows until its next change.
 */
export function useShortcutEditing() {
  const [recording, setRecording] = useState<GlobalShortcutId | null>(null);
  const [errors, setErrors] = useState<Partial<Record<EditTarget, string>>>({});

  const settle = (target: EditTarget, error?: string) =>
    setErrors((previous) => {
      // A reset answers for every row.
      const next = target === "reset" ? {} : { ...previous };
      if (error) next[target] = error;
      else delete next[target];
      return next;
    });

  const run = (target: EditTarget, command: Promise<unknown>) =>
    command.then(
      (list) => {
        acceptGlobalShortcuts(list);
        settle(target);
      },
      (error: unknown) => settle(target, messageOf(error)),
    );

  const start = (id: GlobalShortcutId) => {
    setRecording(id);
    settle(id);
  };
  const cancel = () => setRecording(null);
  const set = (id: GlobalShortcutId, accelerator: string) => {
    setRecording(null);
    return run(id, invoke("set_shortcut", { id, accelerator }));
  };
  const refuse = (id: GlobalShortcutId, error: string) => {
    setRecording(null);
    settle(id, error);
  };
  const resetAll = () => {
    setRecording(null);
    return run("reset", invoke("reset_shortcuts"));
  };

  return { recording, errors, start, cancel, set, refuse, resetAll };
}

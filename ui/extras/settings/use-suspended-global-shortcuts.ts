import { useEffect, useState } from "react";
import { invoke } from "../../bridge";

const report = (error: unknown) =>
  console.error("[ShortcutsSetting] suspend_global_shortcuts failed", error);

/**
 * While active, the shell lets go of every global shortcut: a combination
 * another action holds reaches the recorder instead of firing that action.
 * They are taken back when it ends or this component goes (the shell also
 * takes them back when the page is replaced). True once the shell let go.
 */
export function useSuspendedGlobalShortcuts(active: boolean): boolean {
  const [suspended, setSuspended] = useState(false);

  useEffect(() => {
    if (!active) return;
    let current = true;
    invoke("suspend_global_shortcuts", { suspended: true }).then(() => {
      if (current) setSuspended(true);
    }, report);
    return () => {
      current = false;
      setSuspended(false);
      invoke("suspend_global_shortcuts", { suspended: false }).catch(report);
    };
  }, [active]);

  return suspended;
}

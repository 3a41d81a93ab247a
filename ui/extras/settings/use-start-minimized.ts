import { useEffect, useState } from "react";
import { invoke } from "../../bridge";

/**
 * The "start minimised" setting, read anew at each opening. Until the first
 * reading has finished it is `loading`; a failed change springs back.
 */
export function useStartMinimized(open: boolean) {
  const [startMinimized, setStartMinimized] = useState(false);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!open) return;
    invoke<boolean>("get_start_minimized")
      .then(
        (enabled) => setStartMinimized(enabled === true),
        () => setStartMinimized(false),
      )
      .finally(() => setLoading(false));
  }, [open]);

  const toggle = () => {
    const previous = startMinimized;
    const enabled = !previous;
    setStartMinimized(enabled);
    invoke("set_start_minimized", { enabled }).catch((error: unknown) => {
      console.error(
        "[SettingsDialog] set_start_minimized invoke failed",
        error,
      );
      setStartMinimized(previous);
    });
  };

  return { startMinimized, loading, toggle };
}

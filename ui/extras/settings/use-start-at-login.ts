import { useEffect, useState } from "react";
import { invoke } from "../../bridge";

/**
 * The "start at login" setting, read from the autostart entry at each opening.
 * Until the first reading has finished it is `loading`; a failed change springs
 * back.
 */
export function useStartAtLogin(open: boolean) {
  const [startAtLogin, setStartAtLogin] = useState(false);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!open) return;
    invoke<boolean>("get_start_at_login")
      .then(
        (enabled) => setStartAtLogin(enabled === true),
        () => setStartAtLogin(false),
      )
      .finally(() => setLoading(false));
  }, [open]);

  const toggle = () => {
    const previous = startAtLogin;
    const enabled = !previous;
    setStartAtLogin(enabled);
    invoke("set_start_at_login", { enabled }).catch((error: unknown) => {
      console.error("[SettingsDialog] set_start_at_login invoke failed", error);
      setStartAtLogin(previous);
    });
  };

  return { startAtLogin, loading, toggle };
}

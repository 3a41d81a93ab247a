import { useEffect, useState } from "react";
import { invoke } from "../../bridge";

/** Whether the desktop runs Inkveil's shortcuts from its own keybindings. */
export interface DesktopKeybindings {
  offered: boolean;
  enabled: boolean;
}

const NONE: DesktopKeybindings = { offered: false, enabled: false };

/**
 * The switch for GNOME's keybindings, where the desktop offers them: read
 * anew at each opening; a refused change springs back and says why.
 */
export function useDesktopKeybindings(open: boolean) {
  const [state, setState] = useState<DesktopKeybindings>(NONE);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    invoke<DesktopKeybindings>("get_desktop_keybindings").then(
      (answer) => setState(answer ?? NONE),
      () => setState(NONE),
    );
  }, [open]);

  const toggle = () => {
    const previous = state;
    const enabled = !previous.enabled;
    setState({ ...previous, enabled });
    setError(null);
    invoke<DesktopKeybindings>("set_desktop_keybindings", { enabled }).then(
      (answer) => setState(answer ?? previous),
      (failure: unknown) => {
        setState(previous);
        setError(String(failure instanceof Error ? failure.message : failure));
      },
    );
  };

  return { ...state, error, toggle };
}

import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import {
  pointerModeSettingsFrom,
  readPointerModeSettings,
  storePointerModeSettings,
  type PointerModeSettings,
} from "./pointer-mode-settings";

function send(settings: PointerModeSettings): Promise<unknown> {
  return invoke("set_pointer_mode_settings", { ...settings });
}

/**
 * The pointer modes' settings: handed to the shell once when the page starts,
 * shown as the shell has them at each opening (Ctrl+wheel changes the radius and
 * zoom there), stored and sent on each change. A refused change is shown and
 * springs back.
 */
export function usePointerModeSettings(open: boolean) {
  const [settings, setSettings] = useState(readPointerModeSettings);
  const [error, setError] = useState("");

  useEffect(() => {
    send(readPointerModeSettings()).catch((e: unknown) =>
      console.error("Failed to hand the pointer mode settings over:", e),
    );
  }, []);

  useEffect(() => {
    if (!open) return;
    // An answer the page cannot use (a shell without pointer modes answers
    // null) keeps what is shown.
    invoke<unknown>("get_pointer_modes").then(
      (live) => setSettings((shown) => pointerModeSettingsFrom(live, shown)),
      () => undefined,
    );
  }, [open]);

  const change = (patch: Partial<PointerModeSettings>) => {
    const previous = settings;
    const next = { ...settings, ...patch };
    setSettings(next);
    send(next).then(
      () => {
        setError("");
        storePointerModeSettings(next);
      },
      (e: unknown) => {
        setError(e instanceof Error ? e.message : String(e));
        setSettings(previous);
      },
    );
  };

  return { settings, error, change };
}

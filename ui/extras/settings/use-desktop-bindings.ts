import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { GlobalShortcut } from "../shortcuts/global-shortcut-list";

/** The desktop that binds the global keys itself, and the lines for its configuration. */
export interface DesktopBindings {
  owner: "sway" | "hyprland" | null;
  lines: readonly string[];
}

const NONE: DesktopBindings = { owner: null, lines: [] };

/**
 * Who owns the global keys in this session; read again whenever the
 * shortcuts change, so the lines to paste name the keys as now set. A failed
 * reading counts as no owner: the recorders stay as on X11.
 */
export function useDesktopBindings(
  shortcuts: readonly GlobalShortcut[],
): DesktopBindings {
  const [bindings, setBindings] = useState<DesktopBindings>(NONE);
  useEffect(() => {
    let current = true;
    invoke<DesktopBindings | null>("get_desktop_bindings").then(
      (answer) => {
        if (current) setBindings(answer?.owner ? answer : NONE);
      },
      (error: unknown) => {
        console.error("[Settings] get_desktop_bindings failed", error);
        if (current) setBindings(NONE);
      },
    );
    return () => {
      current = false;
    };
  }, [shortcuts]);
  return bindings;
}

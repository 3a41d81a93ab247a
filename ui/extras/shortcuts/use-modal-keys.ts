import { useEffect, useEffectEvent, type RefObject } from "react";
import { trapTab } from "./focus-trap";

/** Escape anywhere closes; Tab stays inside the panel. Only while mounted. */
export function useModalKeys(
  panel: RefObject<HTMLElement | null>,
  onClose: () => void,
): void {
  const onKeyDown = useEffectEvent((e: KeyboardEvent) => {
    if (e.key === "Escape") onClose();
    else if (e.key === "Tab" && panel.current) trapTab(panel.current, e);
  });

  useEffect(() => {
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, []);
}

import { useEffect } from "react";
import { focusCanvas, focusCanvasSoon } from "./canvas-focus";

/**
 * Keeps the canvas focused while nothing else is: when the focus falls to the
 * page itself (a focused control went away or lost it) and when the window is
 * shown or comes back from a native dialog. A button of the workspace clicked
 * with the mouse hands the keys back to the canvas once it has done its work.
 */
export function useCanvasFocus(ready: boolean): void {
  useEffect(() => {
    if (!ready) return;
    let timer = 0;
    const check = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => focusCanvas(true), 0);
    };
    const clicked = (event: MouseEvent) => {
      // detail 0: a key pressed on the button, which keeps the keyboard there.
      if (event.detail === 0 || !(event.target instanceof Element)) return;
      const button = event.target.closest("button");
      if (button && !button.closest(".excalidraw-container")) focusCanvasSoon();
    };
    check();
    document.addEventListener("click", clicked);
    window.addEventListener("focus", check);
    document.addEventListener("focusout", check);
    // A focused control removed from the page reports no focusout everywhere.
    const removals = new MutationObserver(check);
    removals.observe(document.body, { childList: true, subtree: true });
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("click", clicked);
      window.removeEventListener("focus", check);
      document.removeEventListener("focusout", check);
      removals.disconnect();
    };
  }, [ready]);
}

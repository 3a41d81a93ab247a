import { useEffect } from "react";
import { focusCanvas, focusCanvasSoon, focusIsIdle } from "./canvas-focus";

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
    // The workspace button last clicked with the pointer: the keys are the
    // canvas's again as soon as it has done its work.
    let clickedButton: Element | null = null;
    const check = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => focusCanvas(true), 0);
    };
    // Seen before the button's own handler: that may re-render the button
    // and take the clicked icon out of the page.
    const clicked = (event: MouseEvent) => {
      // detail 0: a key pressed on the button, which keeps the keyboard there.
      if (event.detail === 0 || !(event.target instanceof Element)) return;
      const button = event.target.closest("button");
      if (button && !button.closest(".excalidraw-container")) {
        clickedButton = button;
        focusCanvasSoon();
      }
    };
    // A key pressed while the focus rests on nothing, such as in the moment
    // between a layer closing and the focus coming back, or on a button just
    // clicked, is the canvas's.
    const pressed = (event: KeyboardEvent) => {
      // A key the workspace has answered (Control+K closing the palette) is
      // not the canvas's, though its layer may have gone in the meantime.
      if (!event.isTrusted || event.defaultPrevented) return;
      const clicked = document.activeElement === clickedButton;
      if (!(clicked || focusIsIdle()) || !focusCanvas(!clicked)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      document.activeElement?.dispatchEvent(
        new KeyboardEvent(event.type, event),
      );
    };
    const left = () => {
      clickedButton = null;
      check();
    };
    check();
    document.addEventListener("click", clicked, true);
    window.addEventListener("keydown", pressed, true);
    window.addEventListener("focus", check);
    document.addEventListener("focusout", left);
    // A focused control removed from the page reports no focusout everywhere.
    const removals = new MutationObserver(check);
    removals.observe(document.body, { childList: true, subtree: true });
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("click", clicked, true);
      window.removeEventListener("keydown", pressed, true);
      window.removeEventListener("focus", check);
      document.removeEventListener("focusout", left);
      removals.disconnect();
    };
  }, [ready]);
}

// The canvas kit keeps its history to itself (its API has no undo): its own
// undo and redo buttons, hidden in CanvasHost.css, are the way in. A click on
// a disabled one (nothing to take back) does nothing. One kit is mounted at a time.
export function pressKitHistory(which: "undo" | "redo"): void {
  document
    .querySelector<HTMLButtonElement>(
      `.excalidraw [data-testid="button-${which}"]`,
    )
    ?.click();
}

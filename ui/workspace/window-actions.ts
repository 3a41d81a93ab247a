// Commands the workspace sends to the native shell. Each failure is logged
// with its fixed text; nothing on the page is rolled back.
import { invoke, type InvokeCall } from "../bridge";

async function run(call: InvokeCall, failure: string): Promise<void> {
  try {
    await invoke(...call);
  } catch (error) {
    console.error(failure, error);
  }
}

const BLACK = { r: 0, g: 0, b: 0 };

/** The drawing stays; clicks and keys go to the desktop until the same again. */
export function togglePassThrough(): Promise<void> {
  return run(["toggle_pass_through", {}], "Failed to toggle pass-through:");
}

export function moveToNextMonitor(): Promise<void> {
  return run(
    ["move_to_next_monitor", {}],
    "Failed to move to the next monitor:",
  );
}

export function toggleWindowVisibility(): Promise<void> {
  return run(
    ["toggle_window_visibility", {}],
    "Failed to toggle window visibility:",
  );
}

export function setInitialOpacity(): Promise<void> {
  return run(
    ["set_window_opacity", { opacity: 0, ...BLACK }],
    "Failed to set initial opacity:",
  );
}

/** Black at 0.8 while on (the button's tooltip says 65%), fully clear while off. */
export function applyTransparentMode(on: boolean): Promise<void> {
  return on
    ? run(
        ["set_window_opacity", { opacity: 0.8, ...BLACK }],
        "Failed to set transparent mode:",
      )
    : run(
        ["set_window_opacity", { opacity: 0, ...BLACK }],
        "Failed to disable transparent mode:",
      );
}

export function toggleCursorHighlight(): Promise<void> {
  return run(
    ["toggle_cursor_highlight", {}],
    "Failed to toggle cursor highlight:",
  );
}

export function setCursorHighlightColor(color: string): Promise<void> {
  return run(
    ["set_cursor_highlight_color", { color }],
    "Failed to set cursor highlight color:",
  );
}

export function toggleCursorCircleHighlight(): Promise<void> {
  return run(
    ["toggle_cursor_circle_highlight", {}],
    "Failed to toggle cursor circle highlight:",
  );
}

/** Off → laser → spotlight → magnifier → off, as Ctrl+Shift+L. */
export function cyclePointerMode(): Promise<void> {
  return run(["cycle_pointer_mode", {}], "Failed to switch the pointer mode:");
}

export function setPointerMode(
  mode: "off" | "laser" | "spotlight" | "magnifier",
): Promise<void> {
  return run(
    ["set_pointer_mode", { mode }],
    "Failed to switch the pointer mode:",
  );
}

export function setCursorCircleHighlightColor(color: string): Promise<void> {
  return run(
    ["set_cursor_circle_highlight_color", { color }],
    "Failed to set cursor circle highlight color:",
  );
}

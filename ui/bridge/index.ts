export { invoke, BRIDGE_UNAVAILABLE, type InvokeCall } from "./invoke";
export {
  WINDOW_LABELS,
  type CommandArgs,
  type CommandName,
  type EventName,
  type EventPayloads,
} from "./contract";
export { listen, type BridgeEvent } from "./listen";
export { useShellEvent } from "./use-shell-event";
export { currentWindowLabel } from "./window-label";
export {
  confirm,
  ask,
  type AskOptions,
  type ConfirmOptions,
  type DialogKind,
} from "./dialogs";
export { openUrl } from "./opener";

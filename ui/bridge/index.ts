export { invoke, BRIDGE_UNAVAILABLE } from "./invoke";
export { listen, type BridgeEvent } from "./listen";
export { currentWindowLabel } from "./window-label";
export {
  confirm,
  ask,
  type AskOptions,
  type ConfirmOptions,
  type DialogKind,
} from "./dialogs";
export { openUrl } from "./opener";

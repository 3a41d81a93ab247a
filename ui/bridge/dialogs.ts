import { invoke } from "./invoke";

export type DialogKind = "info" | "warning" | "error";

export interface ConfirmOptions {
  title?: string;
  kind?: DialogKind;
  okLabel?: string;
  cancelLabel?: string;
}

export interface AskOptions {
  title?: string;
  kind?: DialogKind;
  yesLabel?: string;
  noLabel?: string;
}

/** Modal OK/Cancel dialog; true when OK was chosen. */
export function confirm(
  message: string,
  options: ConfirmOptions = {},
): Promise<boolean> {
  return invoke<boolean>("shell:dialog.confirm", {
    message,
    title: options.title,
    kind: options.kind,
    okButtonLabel: options.okLabel,
    cancelButtonLabel: options.cancelLabel,
  });
}

/** Modal Yes/No dialog; true when Yes was chosen. */
export function ask(
  message: string,
  options: AskOptions = {},
): Promise<boolean> {
  return invoke<boolean>("shell:dialog.ask", {
    message,
    title: options.title,
    kind: options.kind,
    yesButtonLabel: options.yesLabel,
    noButtonLabel: options.noLabel,
  });
}

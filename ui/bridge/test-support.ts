import { vi } from "vitest";
import type { InkveilMessage } from "./globals";

/** Installs a fake native handler; `reply` decides each command's answer. */
export function installFakeShell(
  reply: (message: InkveilMessage) => unknown = () => null,
) {
  const postMessage = vi.fn(async (message: InkveilMessage) => reply(message));
  window.webkit = { messageHandlers: { inkveil: { postMessage } } };
  return postMessage;
}

export function removeFakeShell(): void {
  delete window.webkit;
}

/** Delivers an emission the way the shell does: by evaluating script text. */
export function shellEmit(event: string, payload: unknown): void {
  const script = `window.__inkveilEmit?.(${JSON.stringify(event)}, ${JSON.stringify(payload)})`;
  window.eval(script);
}

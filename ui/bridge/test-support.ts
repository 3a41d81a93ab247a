import { vi } from "vitest";
import type { InkveilMessage } from "./globals";

/**
 * Installs a fake native handler; `reply` decides each command's answer. It
 * speaks JSON text like the shell; the returned mock sees the decoded messages.
 */
export function installFakeShell(
  reply: (message: InkveilMessage) => unknown = () => null,
) {
  const received = vi.fn(async (message: InkveilMessage) => reply(message));
  const postMessage = async (text: string) =>
    JSON.stringify(
      (await received(JSON.parse(text) as InkveilMessage)) ?? null,
    );
  window.webkit = { messageHandlers: { inkveil: { postMessage } } };
  return received;
}

export function removeFakeShell(): void {
  delete window.webkit;
}

/** Delivers an emission the way the shell does: by evaluating script text. */
export function shellEmit(event: string, payload: unknown): void {
  const script = `window.__inkveilEmit?.(${JSON.stringify(event)}, ${JSON.stringify(payload)})`;
  window.eval(script);
}

import type {} from "./globals";

export const BRIDGE_UNAVAILABLE = "Native bridge unavailable";

function toError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

/**
 * Runs a native command; rejects with the shell's error text as the Error message.
 * The message goes out as JSON text and the answer comes back as JSON text: the
 * engine's own conversion of values neither keeps an object's key order nor
 * stops at a hostile nesting depth. cmd comes first, so the shell can choose
 * the size limit before it parses anything.
 */
export async function invoke<T>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const handler = window.webkit?.messageHandlers?.inkveil;
  if (!handler) throw new Error(BRIDGE_UNAVAILABLE);
  try {
    const reply = await handler.postMessage(JSON.stringify({ cmd, args }));
    if (typeof reply !== "string") {
      throw new Error(`The shell answered ${cmd} with no JSON text`);
    }
    return JSON.parse(reply) as T;
  } catch (reason) {
    throw toError(reason);
  }
}

import type {} from "./globals";

export const BRIDGE_UNAVAILABLE = "Native bridge unavailable";

function toError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

/** Runs a native command; rejects with the shell's error text as the Error message. */
export async function invoke<T>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const handler = window.webkit?.messageHandlers?.inkveil;
  if (!handler) throw new Error(BRIDGE_UNAVAILABLE);
  try {
    return (await handler.postMessage({ cmd, args })) as T;
  } catch (reason) {
    throw toError(reason);
  }
}

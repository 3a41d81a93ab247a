import type {} from "./globals";
import { LARGE_COMMANDS, type CommandArgs, type CommandName } from "./contract";

export const BRIDGE_UNAVAILABLE = "Native bridge unavailable";

// The shell's size limits, which it applies again. Text over them is refused
// here: posted, the engine would copy all of it into the shell's main loop
// before the shell could refuse it.
const SMALL_MESSAGE_BYTES = 1024 * 1024;
const LARGE_MESSAGE_BYTES = 64 * 1024 * 1024;

/**
 * A command with the arguments the table gives it: a misspelt command, a
 * missing key, an unknown key or a wrong type fails the type check. A command
 * without keys may leave the arguments out.
 */
export type InvokeCall = {
  [C in CommandName]: Record<string, never> extends CommandArgs[C]
    ? [cmd: C, args?: CommandArgs[C]]
    : [cmd: C, args: CommandArgs[C]];
}[CommandName];

function isTextAnswer(reply: unknown): reply is { text: string } {
  return (
    typeof reply === "object" &&
    reply !== null &&
    typeof (reply as { text?: unknown }).text === "string"
  );
}

function toError(reason: unknown): Error {
  return reason instanceof Error ? reason : new Error(String(reason));
}

/**
 * Runs a native command; rejects with the shell's error text as the Error message.
 * The message goes out as JSON text and the answer comes back as JSON text (a
 * string answer as {text}): the engine's own conversion of values neither
 * keeps an object's key order nor stops at a hostile nesting depth. cmd comes
 * first, so the shell can choose the size limit before it parses anything.
 */
export async function invoke<T = unknown>(
  ...[cmd, args = {}]: InvokeCall
): Promise<T> {
  const handler = window.webkit?.messageHandlers?.inkveil;
  if (!handler) throw new Error(BRIDGE_UNAVAILABLE);
  try {
    const text = JSON.stringify({ cmd, args });
    const limit = LARGE_COMMANDS.has(cmd)
      ? LARGE_MESSAGE_BYTES
      : SMALL_MESSAGE_BYTES;
    if (text.length > limit) {
      throw new Error(
        `bridge message too large: ${text.length} bytes for command ${cmd} (at most ${limit})`,
      );
    }
    const reply = await handler.postMessage(text);
    if (typeof reply === "string") return JSON.parse(reply) as T;
    // A string answer comes as it is, in {text}: long drawing texts are not
    // escaped and parsed twice.
    if (isTextAnswer(reply)) return reply.text as T;
    throw new Error(`The shell answered ${cmd} with no JSON text`);
  } catch (reason) {
    throw toError(reason);
  }
}

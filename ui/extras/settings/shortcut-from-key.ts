/** The parts of a key press the recorder reads. */
export interface RecordedKey {
  key: string;
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

export type RecorderStep =
  | { kind: "set"; accelerator: string }
  | { kind: "clear" }
  | { kind: "cancel" }
  /** A modifier alone: the combination is not finished yet. */
  | { kind: "pending" }
  | { kind: "unknown"; key: string };

const MODIFIER_KEYS = new Set([
  "Control",
  "Shift",
  "Alt",
  "AltGraph",
  "Meta",
  "OS",
  "Super",
  "Hyper",
  "CapsLock",
  "NumLock",
]);

// Physical keys by their code, as X keysym names: what the shell grabs does
// not depend on what a modifier makes the key type ("?" for Shift+/).
const NAMED_CODES: Record<string, string> = {
  Space: "space",
  Enter: "Return",
  Tab: "Tab",
  Backspace: "BackSpace",
  Escape: "Escape",
  Delete: "Delete",
  Insert: "Insert",
  Home: "Home",
  End: "End",
  PageUp: "Page_Up",
  PageDown: "Page_Down",
  ArrowUp: "Up",
  ArrowDown: "Down",
  ArrowLeft: "Left",
  ArrowRight: "Right",
  PrintScreen: "Print",
  Pause: "Pause",
  Minus: "minus",
  Equal: "equal",
  BracketLeft: "bracketleft",
  BracketRight: "bracketright",
  Backslash: "backslash",
  Semicolon: "semicolon",
  Quote: "apostrophe",
  Backquote: "grave",
  Comma: "comma",
  Period: "period",
  Slash: "slash",
  ContextMenu: "Menu",
};

function keysymOf(code: string): string | null {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) return code;
  return NAMED_CODES[code] ?? null;
}

/**
 * What one key press means to the recorder: Escape alone cancels, Backspace
 * alone clears, a modifier alone waits, anything else is the combination in
 * GTK syntax ("<Control><Alt>o"). Whether the shell accepts it is the
 * shell's to say.
 */
export function shortcutFromKey(event: RecordedKey): RecorderStep {
  const modified =
    event.ctrlKey || event.altKey || event.shiftKey || event.metaKey;
  if (MODIFIER_KEYS.has(event.key)) return { kind: "pending" };
  if (!modified && event.key === "Escape") return { kind: "cancel" };
  if (!modified && event.key === "Backspace") return { kind: "clear" };
  const keysym = keysymOf(event.code);
  if (!keysym) return { kind: "unknown", key: event.key || event.code };
  const modifiers =
    (event.ctrlKey ? "<Control>" : "") +
    (event.altKey ? "<Alt>" : "") +
    (event.shiftKey ? "<Shift>" : "") +
    (event.metaKey ? "<Super>" : "");
  return { kind: "set", accelerator: modifiers + keysym };
}

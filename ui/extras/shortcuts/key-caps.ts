export type KeyCapPiece = { kind: "cap"; text: string } | { kind: "or" };

const MODIFIER_SYMBOL = /([⌘⌥⇧⌃])/;

function capsOf(alternative: string): string[] {
  const pieces = alternative.includes("+")
    ? alternative.split("+")
    : alternative.split(MODIFIER_SYMBOL);
  return pieces.map((piece) => piece.trim()).filter((piece) => piece !== "");
}

/** A key text as caps: "⌘⇧Z" → ⌘ ⇧ Z, "S or 1" → S, "or", 1. */
export function splitKeyCaps(text: string): KeyCapPiece[] {
  const pieces: KeyCapPiece[] = [];
  for (const alternative of text.split(/ or /i)) {
    const caps = capsOf(alternative.trim());
    if (caps.length === 0) continue;
    if (pieces.length > 0) pieces.push({ kind: "or" });
    for (const cap of caps) pieces.push({ kind: "cap", text: cap });
  }
  return pieces.length > 0 ? pieces : [{ kind: "cap", text }];
}

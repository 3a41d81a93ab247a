// How well an entry answers the search. Whole words and word beginnings count,
// in the visible text (label and shortcut hint) before the keywords; letters
// scattered over the text do not match at all.

const TITLE_WORD = 1;
const TITLE_PREFIX = 0.9;
const KEYWORD_WORD = 0.7;
const KEYWORD_PREFIX = 0.6;
const TITLE_INSIDE = 0.4;
const KEYWORD_INSIDE = 0.3;
// The search as a whole begins the label: above any word-by-word match.
const LEADING_BONUS = 1;

function words(text: string): string[] {
  return text
    .toLowerCase()
    .split(/\s+/)
    .map((word) => word.replace(/^[^\p{L}\p{N}]+|[:,.]+$/gu, ""))
    .filter(Boolean);
}

function termScore(term: string, title: string[], keywords: string[]): number {
  if (title.includes(term)) return TITLE_WORD;
  if (title.some((w) => w.startsWith(term))) return TITLE_PREFIX;
  if (keywords.includes(term)) return KEYWORD_WORD;
  if (keywords.some((w) => w.startsWith(term))) return KEYWORD_PREFIX;
  if (title.some((w) => w.includes(term))) return TITLE_INSIDE;
  if (keywords.some((w) => w.includes(term))) return KEYWORD_INSIDE;
  return 0;
}

/**
 * 0 hides the entry; otherwise higher ranks first. `text` is what the entry
 * shows, `keywords` its extra search words. Every word of the search has to
 * match.
 */
export function paletteScore(
  text: string,
  search: string,
  keywords: readonly string[] = [],
): number {
  const terms = words(search);
  if (terms.length === 0) return 1;
  const title = words(text);
  const extra = keywords.flatMap((k) => words(k));
  let total = 0;
  for (const term of terms) {
    const score = termScore(term, title, extra);
    if (score === 0) return 0;
    total += score;
  }
  const leading = text.toLowerCase().startsWith(search.trim().toLowerCase());
  return total / terms.length + (leading ? LEADING_BONUS : 0);
}

/** The text an entry is searched by: its label and its shortcut hint. */
export function entryText(label: string, shortcut?: string): string {
  return shortcut ? `${label} ${shortcut}` : label;
}

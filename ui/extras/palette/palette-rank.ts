// How well an entry answers the search. Each word of the search is scored by
// its best match: a whole word of the visible text (label and shortcut hint),
// the start of one, an alias (another name of the same thing), a part inside
// a word, and last the entry's keywords. Letters scattered over the text do
// not match at all.
import { aliasWords } from "./aliases";

const TITLE_WORD = 1;
const TITLE_PREFIX = 0.8;
const ALIAS_WORD = 0.7;
const ALIAS_PREFIX = 0.6;
const TITLE_INSIDE = 0.4;
const KEYWORD_WORD = 0.3;
const KEYWORD_PREFIX = 0.25;
// Shorter parts inside words match nearly everything.
const INSIDE_MIN_LENGTH = 3;
// The search is the whole label or a whole part of it ("image" for "Tool: Image"):
// above every entry that only holds it as one word among others.
const EXACT_NAME_BONUS = 2;
// The search as a whole begins the label.
const LEADING_BONUS = 1;

export interface SearchEntry {
  /** The label as shown. */
  label: string;
  /** The shortcut hint as shown. */
  shortcut?: string;
  keywords: readonly string[];
}

function clean(word: string): string {
  return word.replace(/^[^\p{L}\p{N}]+|[:,.…]+$/gu, "");
}

/** Lower-case words; "/" parts words ("Show/hide"). */
export function searchWords(text: string): string[] {
  return text
    .toLowerCase()
    .split(/[\s/]+/)
    .map(clean)
    .filter(Boolean);
}

/** The words of a search; a number joined to its unit counts as two ("5min"). */
function queryWords(search: string): string[] {
  return searchWords(search.replace(/(\d)(\p{L})/gu, "$1 $2"));
}

function termScore(
  term: string,
  title: readonly string[],
  aliases: readonly string[],
  keywords: readonly string[],
): number {
  if (title.includes(term)) return TITLE_WORD;
  if (title.some((w) => w.startsWith(term))) return TITLE_PREFIX;
  if (aliases.includes(term)) return ALIAS_WORD;
  if (aliases.some((w) => w.startsWith(term))) return ALIAS_PREFIX;
  if (term.length >= INSIDE_MIN_LENGTH && title.some((w) => w.includes(term))) {
    return TITLE_INSIDE;
  }
  if (keywords.includes(term)) return KEYWORD_WORD;
  if (keywords.some((w) => w.startsWith(term))) return KEYWORD_PREFIX;
  return 0;
}

function isExactName(label: string, terms: readonly string[]): boolean {
  const search = terms.join(" ");
  return [label, ...label.split(":")].some(
    (part) => searchWords(part).join(" ") === search,
  );
}

/**
 * 0 hides the entry; otherwise higher ranks first. Every word of the search
 * has to match.
 */
export function paletteScore(entry: SearchEntry, search: string): number {
  const terms = queryWords(search);
  if (terms.length === 0) return 1;
  const labelWords = searchWords(entry.label);
  const title = entry.shortcut
    ? [...labelWords, ...searchWords(entry.shortcut)]
    : labelWords;
  const aliases = aliasWords(labelWords);
  const keywords = entry.keywords.flatMap(searchWords);
  let total = 0;
  for (const term of terms) {
    const score = termScore(term, title, aliases, keywords);
    if (score === 0) return 0;
    total += score;
  }
  const exact = isExactName(entry.label, terms);
  const leading = entry.label
    .toLowerCase()
    .startsWith(search.trim().toLowerCase());
  return (
    total / terms.length +
    (exact ? EXACT_NAME_BONUS : 0) +
    (leading ? LEADING_BONUS : 0)
  );
}

/**
 * The entries that match, best first; entries that score the same keep their
 * order. Null for an empty search: then the list is shown whole, in groups.
 */
export function rankEntries<T>(
  items: readonly T[],
  search: string,
  entryOf: (item: T) => SearchEntry,
): T[] | null {
  if (!search.trim()) return null;
  return items
    .map((item, index) => ({
      item,
      index,
      score: paletteScore(entryOf(item), search),
    }))
    .filter(({ score }) => score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map(({ item }) => item);
}

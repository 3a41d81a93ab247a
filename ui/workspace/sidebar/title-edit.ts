/** The title a rename commits: the text trimmed, or null when it is blank. */
export function committedTitle(editText: string): string | null {
  const title = editText.trim();
  return title === "" ? null : title;
}

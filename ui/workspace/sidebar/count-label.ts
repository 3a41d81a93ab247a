/** A count with its noun, singular for exactly one: "1 page", "0 pages", "2 pages". */
export function countLabel(
  count: number,
  singular: string,
  plural = `${singular}s`,
): string {
  return `${count} ${count === 1 ? singular : plural}`;
}

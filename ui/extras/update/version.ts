/** The value of a version part's leading decimal digits; 0 when it has none. */
function partValue(part: string): number {
  const digits = /^\d+/.exec(part);
  return digits ? Number(digits[0]) : 0;
}

/** Compares dot-separated versions part by part; a missing part counts as 0. */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = a.split(".");
  const right = b.split(".");
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = partValue(left[i] ?? "");
    const y = partValue(right[i] ?? "");
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

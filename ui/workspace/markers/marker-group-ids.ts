/**
 * Makes marker group ids, "marker-group-" + time + "-" + counter; the counter
 * starts at 0 for each maker, so the time alone need not be unique.
 */
export function markerGroupIds(now: () => number = Date.now): () => string {
  let counter = 0;
  return () => `marker-group-${now()}-${counter++}`;
}

const timeOfDay = new Intl.DateTimeFormat("en-US", {
  hour: "numeric",
  minute: "2-digit",
  hour12: true,
});

const monthAndDay = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
});

function sameLocalDate(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

/**
 * "3:07 PM" for a time on today's local date, "Mar 5" for any other day, and
 * nothing for a stored time that is not one (formatting it would throw).
 */
export function formatItemTime(timestamp: number, now: number): string {
  if (!Number.isFinite(timestamp)) return "";
  const date = new Date(timestamp);
  return sameLocalDate(date, new Date(now))
    ? timeOfDay.format(date)
    : monthAndDay.format(date);
}

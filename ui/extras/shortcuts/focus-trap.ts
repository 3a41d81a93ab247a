const FOCUSABLE = [
  "button",
  "[href]",
  "input",
  "select",
  "textarea",
  '[tabindex]:not([tabindex="-1"])',
].join(", ");

/**
 * Keeps Tab inside `container`: past the last element to the first and back.
 * Returns whether it moved the focus itself.
 */
export function trapTab(container: HTMLElement, e: KeyboardEvent): boolean {
  const items = [...container.querySelectorAll<HTMLElement>(FOCUSABLE)];
  const first = items[0];
  const last = items[items.length - 1];
  if (!first || !last) return false;
  const current = document.activeElement;
  // Focus that left the panel (a click on plain text) comes back in at the edge.
  const outside = !container.contains(current);
  if (e.shiftKey && (current === first || outside)) {
    e.preventDefault();
    last.focus();
    return true;
  }
  if (!e.shiftKey && (current === last || outside)) {
    e.preventDefault();
    first.focus();
    return true;
  }
  return false;
}

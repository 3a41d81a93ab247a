import { ShortcutsPanel } from "./ShortcutsPanel";

interface ShortcutsReferenceProps {
  open: boolean;
  onClose: () => void;
}

/** The keyboard shortcuts reference; nothing of it exists while closed. */
export function ShortcutsReference({ open, onClose }: ShortcutsReferenceProps) {
  return open ? <ShortcutsPanel onClose={onClose} /> : null;
}

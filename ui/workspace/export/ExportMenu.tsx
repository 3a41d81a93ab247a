import { Copy, FileImage, FileCode, Share } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { ExportBackground, ExportFormat } from "../canvas/canvas-handle";
import { Tooltip } from "../tooltip/Tooltip";
import "./ExportMenu.css";

interface ExportMenuProps {
  background: ExportBackground;
  onBackgroundChange: (background: ExportBackground) => void;
  onCopy: () => void;
  onSave: (format: ExportFormat) => void;
}

/** The properties panel's way to take the page out: clipboard, PNG or SVG. */
export function ExportMenu({
  background,
  onBackgroundChange,
  onCopy,
  onSave,
}: ExportMenuProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    window.addEventListener("pointerdown", closeOutside, true);
    window.addEventListener("keydown", closeOnEscape, true);
    return () => {
      window.removeEventListener("pointerdown", closeOutside, true);
      window.removeEventListener("keydown", closeOnEscape, true);
    };
  }, [open]);

  const choose = (action: () => void) => () => {
    setOpen(false);
    action();
  };

  return (
    <div className="export-menu" ref={root}>
      <Tooltip text="Export page">
        <button
          type="button"
          className="export-menu-button"
          aria-label="Export page"
          aria-haspopup="menu"
          aria-expanded={open}
          data-testid="export-menu-button"
          onClick={() => setOpen((shown) => !shown)}
        >
          <Share size={18} />
        </button>
      </Tooltip>
      {open && (
        <div className="export-menu-list" role="menu">
          <button type="button" role="menuitem" onClick={choose(onCopy)}>
            <Copy size={16} /> Copy page as image
          </button>
          <button
            type="button"
            role="menuitem"
            onClick={choose(() => onSave("png"))}
          >
            <FileImage size={16} /> Save page as PNG…
          </button>
          <button
            type="button"
            role="menuitem"
            onClick={choose(() => onSave("svg"))}
          >
            <FileCode size={16} /> Save page as SVG…
          </button>
          <label className="export-menu-switch">
            <input
              type="checkbox"
              role="menuitemcheckbox"
              aria-checked={background === "transparent"}
              checked={background === "transparent"}
              onChange={(event) =>
                onBackgroundChange(
                  event.target.checked ? "transparent" : "white",
                )
              }
            />
            Transparent background
          </label>
        </div>
      )}
    </div>
  );
}

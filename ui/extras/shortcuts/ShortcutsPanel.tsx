import { X } from "lucide-react";
import { useEffect, useId, useRef } from "react";
import { KeyCaps } from "./KeyCaps";
import { shortcutCategories } from "./shortcut-list";
import { useGlobalShortcuts } from "./use-global-shortcuts";
import { useModalKeys } from "./use-modal-keys";
import "./ShortcutsPanel.css";

/** The open reference: every shortcut by category, over a dimmed backdrop. */
export function ShortcutsPanel({ onClose }: { onClose: () => void }) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const globals = useGlobalShortcuts();
  useModalKeys(panel, onClose);
  useEffect(() => closeButton.current?.focus(), []);

  return (
    <div
      className="shortcuts-backdrop"
      role="presentation"
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        ref={panel}
        className="shortcuts-panel"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="shortcuts-modal"
      >
        <header className="shortcuts-panel__header">
          <h2 id={titleId} className="shortcuts-panel__title">
            Keyboard Shortcuts
          </h2>
          <button
            ref={closeButton}
            type="button"
            className="shortcuts-panel__close"
            title="Close (Esc)"
            aria-label="Close shortcuts modal"
            onClick={onClose}
          >
            <X size={20} />
          </button>
        </header>
        <div className="shortcuts-panel__content">
          {shortcutCategories(navigator.platform, globals).map((category) => (
            <section key={category.title} className="shortcuts-category">
              <h3 className="shortcuts-category__title">{category.title}</h3>
              {category.rows.map((row) => (
                <div key={row.description} className="shortcuts-row">
                  <span className="shortcuts-row__description">
                    {row.description}
                  </span>
                  <KeyCaps keys={row.keys} />
                </div>
              ))}
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}

import * as Dialog from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import { useRef } from "react";
import { KeyCaps } from "./KeyCaps";
import { shortcutCategories } from "./shortcut-list";
import { useGlobalShortcuts } from "./use-global-shortcuts";
import "./ShortcutsPanel.css";

/**
 * The open reference: every shortcut by category, over a dimmed backdrop. The
 * dialog library keeps the focus inside, closes on Escape and on a press
 * outside, and locks the page's scrolling while open.
 */
export function ShortcutsPanel({ onClose }: { onClose: () => void }) {
  const closeButton = useRef<HTMLButtonElement>(null);
  const globals = useGlobalShortcuts();

  return (
    <Dialog.Root open onOpenChange={(next) => !next && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="shortcuts-backdrop" />
        <Dialog.Content
          className="shortcuts-panel"
          data-testid="shortcuts-modal"
          aria-describedby={undefined}
          onOpenAutoFocus={(e) => {
            e.preventDefault();
            closeButton.current?.focus();
          }}
          onKeyDown={(e) => {
            // A click on plain text leaves the focus on the panel itself; Tab
            // then comes back in on its only control.
            if (e.key === "Tab" && e.target === e.currentTarget) {
              e.preventDefault();
              closeButton.current?.focus();
            }
          }}
        >
          <header className="shortcuts-panel__header">
            <Dialog.Title className="shortcuts-panel__title">
              Keyboard Shortcuts
            </Dialog.Title>
            <Dialog.Close
              ref={closeButton}
              className="shortcuts-panel__close"
              title="Close (Esc)"
              aria-label="Close shortcuts modal"
            >
              <X size={20} />
            </Dialog.Close>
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
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

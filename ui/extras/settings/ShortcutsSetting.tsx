import "./ShortcutsSetting.css";

import { useGlobalShortcuts } from "../shortcuts/use-global-shortcuts";
import { DesktopKeybindingsSetting } from "./DesktopKeybindingsSetting";
import { DesktopOwnedKeys } from "./DesktopOwnedKeys";
import { ShortcutRecorderRow } from "./ShortcutRecorderRow";
import type { RecorderStep } from "./shortcut-from-key";
import { useDesktopBindings } from "./use-desktop-bindings";
import { useShortcutEditing } from "./use-shortcut-editing";
import { useSuspendedGlobalShortcuts } from "./use-suspended-global-shortcuts";
import type { GlobalShortcutId } from "../shortcuts/global-shortcut-list";

/**
 * The "Shortcuts" section: every global shortcut with its recorder, and where
 * the desktop owns the keys, the lines that bind them there.
 */
export function ShortcutsSetting() {
  const shortcuts = useGlobalShortcuts();
  const editing = useShortcutEditing();
  const suspended = useSuspendedGlobalShortcuts(editing.recording !== null);
  const desktop = useDesktopBindings(shortcuts);

  const step = (id: GlobalShortcutId, step: RecorderStep) => {
    switch (step.kind) {
      case "pending":
        return;
      case "cancel":
        return editing.cancel();
      case "clear":
        return void editing.set(id, "");
      case "set":
        return void editing.set(id, step.accelerator);
      case "unknown":
        return editing.refuse(id, `${step.key} cannot be part of a shortcut`);
    }
  };

  return (
    <section
      className="settings-section"
      data-testid="shortcut-settings"
      data-global-shortcuts={suspended ? "suspended" : "held"}
    >
      <h3 className="settings-section__heading">Shortcuts</h3>
      {desktop.owner !== null && (
        <DesktopOwnedKeys owner={desktop.owner} lines={desktop.lines} />
      )}
      <DesktopKeybindingsSetting />
      {shortcuts.map((shortcut) => (
        <ShortcutRecorderRow
          key={shortcut.id}
          shortcut={shortcut}
          recording={editing.recording === shortcut.id}
          error={editing.errors[shortcut.id]}
          onStart={() => editing.start(shortcut.id)}
          onStep={(s) => step(shortcut.id, s)}
        />
      ))}
      <div className="shortcut-reset">
        {editing.errors.reset && (
          <p className="shortcut-row__error" role="alert">
            {editing.errors.reset}
          </p>
        )}
        <button
          type="button"
          className="shortcut-reset__button"
          data-testid="shortcut-reset"
          onClick={() => void editing.resetAll()}
        >
          Reset to defaults
        </button>
      </div>
    </section>
  );
}

import { SwitchRow } from "./SwitchRow";
import { useDesktopKeybindings } from "./use-desktop-keybindings";

/**
 * GNOME's own keybindings for Inkveil's shortcuts, the only global keys that
 * reach native Wayland windows there; shown only where the desktop offers
 * them. The recorders below rewrite the entries while this is on.
 */
export function DesktopKeybindingsSetting() {
  const keys = useDesktopKeybindings(true);
  if (!keys.offered) return null;
  return (
    <>
      <SwitchRow
        id="desktop-keybindings"
        label="Shortcuts in GNOME's keyboard settings"
        hint={
          'GNOME runs the keys below for every window through its own entries, named "Inkveil: …". Off removes exactly those entries.'
        }
        checked={keys.enabled}
        disabled={false}
        onToggle={keys.toggle}
      />
      {keys.error && (
        <p className="shortcut-row__error" role="alert">
          {keys.error}
        </p>
      )}
    </>
  );
}

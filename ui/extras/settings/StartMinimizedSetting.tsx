interface StartMinimizedSettingProps {
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** The start-up row; the whole row is the switch's label. */
export function StartMinimizedSetting({
  checked,
  disabled,
  onToggle,
}: StartMinimizedSettingProps) {
  return (
    <label
      className="settings-card settings-row"
      htmlFor="start-minimized-toggle"
    >
      <span>
        <span className="settings-row__label">Start minimized to tray</span>
        <span className="settings-row__hint">
          App starts hidden; use tray icon to show
        </span>
      </span>
      <button
        type="button"
        role="switch"
        id="start-minimized-toggle"
        data-testid="start-minimized-toggle"
        className="settings-switch"
        aria-checked={checked}
        disabled={disabled}
        onClick={onToggle}
      >
        <span className="settings-switch__knob" />
      </button>
    </label>
  );
}

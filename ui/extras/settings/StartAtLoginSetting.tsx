interface StartAtLoginSettingProps {
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** The login row; the whole row is the switch's label. */
export function StartAtLoginSetting({
  checked,
  disabled,
  onToggle,
}: StartAtLoginSettingProps) {
  return (
    <label
      className="settings-card settings-row"
      htmlFor="start-at-login-toggle"
    >
      <span>
        <span className="settings-row__label">Start at login</span>
        <span className="settings-row__hint">
          Inkveil starts when you log in to the desktop
        </span>
      </span>
      <button
        type="button"
        role="switch"
        id="start-at-login-toggle"
        data-testid="start-at-login-toggle"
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

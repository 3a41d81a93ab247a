interface SwitchRowProps {
  id: string;
  label: string;
  hint: string;
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** A settings row whose whole surface is the switch's label. */
export function SwitchRow({
  id,
  label,
  hint,
  checked,
  disabled,
  onToggle,
}: SwitchRowProps) {
  return (
    <label className="settings-card settings-row" htmlFor={id}>
      <span>
        <span className="settings-row__label">{label}</span>
        <span className="settings-row__hint">{hint}</span>
      </span>
      <button
        type="button"
        role="switch"
        id={id}
        data-testid={id}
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

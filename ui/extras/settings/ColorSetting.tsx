interface ColorSettingProps {
  label: string;
  pickerName: string;
  testId: string;
  color: string;
  onChange: (color: string) => void;
}

/** A labelled colour picker row. */
export function ColorSetting({
  label,
  pickerName,
  testId,
  color,
  onChange,
}: ColorSettingProps) {
  return (
    <div className="settings-card settings-row">
      <span className="settings-row__label">{label}</span>
      <input
        type="color"
        className="settings-color"
        aria-label={pickerName}
        data-testid={testId}
        value={color}
        style={{ boxShadow: `0 0 8px ${color}` }}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}

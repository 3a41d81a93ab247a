import { SwitchRow } from "./SwitchRow";

interface StartMinimizedSettingProps {
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** The start-up row. */
export function StartMinimizedSetting(props: StartMinimizedSettingProps) {
  return (
    <SwitchRow
      id="start-minimized-toggle"
      label="Start minimized to tray"
      hint="App starts hidden; use tray icon to show"
      {...props}
    />
  );
}

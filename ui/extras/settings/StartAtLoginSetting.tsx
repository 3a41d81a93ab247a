import { SwitchRow } from "./SwitchRow";

interface StartAtLoginSettingProps {
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** The login row. */
export function StartAtLoginSetting(props: StartAtLoginSettingProps) {
  return (
    <SwitchRow
      id="start-at-login-toggle"
      label="Start at login"
      hint="Inkveil starts when you log in to the desktop"
      {...props}
    />
  );
}

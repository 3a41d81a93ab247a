import { SwitchRow } from "./SwitchRow";

interface UpdateCheckSettingProps {
  checked: boolean;
  onToggle: () => void;
}

/** Whether the app asks the release server for a newer version at start. */
export function UpdateCheckSetting(props: UpdateCheckSettingProps) {
  return (
    <SwitchRow
      id="update-check-toggle"
      label="Check for updates"
      hint="At start, asks the release server for the latest version number"
      disabled={false}
      {...props}
    />
  );
}

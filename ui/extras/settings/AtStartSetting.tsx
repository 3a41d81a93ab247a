import { SwitchRow } from "./SwitchRow";

interface AtStartSettingProps {
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** What a start opens: the last page (on) or a fresh chat (off). */
export function AtStartSetting(props: AtStartSettingProps) {
  return (
    <SwitchRow
      id="at-start-toggle"
      label="At start: reopen the last page"
      hint="Off: open a fresh chat"
      {...props}
    />
  );
}

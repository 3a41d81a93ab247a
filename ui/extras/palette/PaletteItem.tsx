import { Command } from "cmdk";
import type { PaletteCommand } from "./commands";

interface PaletteItemProps {
  command: PaletteCommand;
  label: string;
  /** Shown but not chosen, as the tray greys out what cannot run now. */
  disabled: boolean;
  onRun: (command: PaletteCommand) => void;
}

/** One entry: icon and label at the left, the shortcut hint at the right. */
export function PaletteItem({
  command,
  label,
  disabled,
  onRun,
}: PaletteItemProps) {
  const Icon = command.icon;
  return (
    <Command.Item
      className="command-palette__item"
      // The palette ranks the entries itself; the value only names the entry.
      value={command.id}
      disabled={disabled}
      onSelect={() => onRun(command)}
    >
      <span className="command-palette__item-main">
        <Icon size={15} className="command-palette__item-icon" />
        <span className="command-palette__item-label">{label}</span>
      </span>
      {command.shortcut && (
        <kbd className="command-palette__shortcut">{command.shortcut}</kbd>
      )}
    </Command.Item>
  );
}

import { Command } from "cmdk";
import type { PaletteCommand } from "./commands";
import { entryText } from "./palette-rank";

interface PaletteItemProps {
  command: PaletteCommand;
  label: string;
  onRun: (command: PaletteCommand) => void;
}

/** One entry: icon and label at the left, the shortcut hint at the right. */
export function PaletteItem({ command, label, onRun }: PaletteItemProps) {
  const Icon = command.icon;
  return (
    <Command.Item
      className="command-palette__item"
      // The search matches the visible text (label and hint) and the keywords.
      value={entryText(label, command.shortcut)}
      keywords={command.keywords.split(" ")}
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

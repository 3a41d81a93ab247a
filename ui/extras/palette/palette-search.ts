import type { PaletteCommand } from "./commands";
import { typedCountdown } from "./countdown-commands";
import { rankEntries } from "./palette-rank";

/**
 * The entries a search lists, best first, with a countdown of the minutes
 * typed when the fixed choices lack it; null for an empty search.
 */
export function searchPalette(
  commands: readonly PaletteCommand[],
  search: string,
  labelOf: (command: PaletteCommand) => string,
): PaletteCommand[] | null {
  const typed = typedCountdown(search);
  const candidates = typed ? insertBeforeCountdowns(commands, typed) : commands;
  return rankEntries(candidates, search, (command) => ({
    label: labelOf(command),
    shortcut: command.shortcut,
    keywords: command.keywords.split(" "),
  }));
}

// Among equal matches the typed length comes before the fixed choices.
function insertBeforeCountdowns(
  commands: readonly PaletteCommand[],
  typed: PaletteCommand,
): PaletteCommand[] {
  const at = commands.findIndex((c) => c.category === "countdown");
  return at < 0
    ? [...commands, typed]
    : [...commands.slice(0, at), typed, ...commands.slice(at)];
}

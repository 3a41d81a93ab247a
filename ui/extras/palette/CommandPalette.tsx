import "@fontsource/inter/400.css";
import "@fontsource/inter/600.css";
import "./CommandPalette.css";

import { Command } from "cmdk";
import { Search } from "lucide-react";
import { useMemo, useState } from "react";
import { useGlobalShortcuts } from "../shortcuts/use-global-shortcuts";
import {
  commandEnabled,
  commandLabel,
  type PaletteState,
} from "./command-label";
import {
  CATEGORY_HEADINGS,
  CATEGORY_ORDER,
  PALETTE_COMMANDS,
  withGlobalShortcuts,
  type PaletteCommand,
} from "./commands";
import { typedCountdownProblem } from "./countdown-commands";
import { PaletteItem } from "./PaletteItem";
import { searchPalette } from "./palette-search";
import { runCommand, type PaletteActions } from "./run-command";
import { useCountdownStatus } from "./use-countdown-status";

interface CommandPaletteProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  state: PaletteState;
  actions: PaletteActions;
}

/** Searchable list of everything the workspace can do. */
export function CommandPalette({
  open,
  onOpenChange,
  state,
  actions,
}: CommandPaletteProps) {
  const [search, setSearch] = useState("");
  const globals = useGlobalShortcuts();
  const countdown = useCountdownStatus(open);
  const commands = useMemo(
    () => withGlobalShortcuts(PALETTE_COMMANDS, globals),
    [globals],
  );
  // Every opening starts with an empty search, however the last one closed.
  const [shownOpen, setShownOpen] = useState(open);
  if (open !== shownOpen) {
    setShownOpen(open);
    if (!open) setSearch("");
  }
  const run = (command: PaletteCommand) => {
    runCommand(command, actions, state);
    onOpenChange(false);
  };
  const item = (command: PaletteCommand) => (
    <PaletteItem
      key={command.id}
      command={command}
      label={commandLabel(command, state, countdown)}
      disabled={!commandEnabled(command, countdown)}
      onRun={run}
    />
  );

  // Ranked here rather than by the menu: it re-sorts on a search change, before the entries
  // that reappear for the new search have mounted, which left them in list order.
  const ranked = searchPalette(commands, search, (command) =>
    commandLabel(command, state, countdown),
  );

  return (
    <Command.Dialog
      open={open}
      onOpenChange={onOpenChange}
      label="Inkveil command palette"
      overlayClassName="command-palette-backdrop"
      contentClassName="command-palette"
      shouldFilter={false}
    >
      <div className="command-palette__search">
        <Search size={16} className="command-palette__search-icon" />
        <Command.Input
          className="command-palette__input"
          placeholder="Type a command..."
          value={search}
          onValueChange={setSearch}
        />
      </div>
      <Command.List className="command-palette__list">
        <Command.Empty className="command-palette__empty">
          {typedCountdownProblem(search) ?? "No commands found."}
        </Command.Empty>
        {ranked
          ? // One list while searching: the best match first, whatever its group.
            ranked.map(item)
          : CATEGORY_ORDER.map((category) => (
              <Command.Group
                key={category}
                heading={CATEGORY_HEADINGS[category]}
                className="command-palette__group"
              >
                {commands.filter((c) => c.category === category).map(item)}
              </Command.Group>
            ))}
      </Command.List>
    </Command.Dialog>
  );
}

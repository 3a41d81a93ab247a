import type { DesktopBindings } from "./use-desktop-bindings";

const DESKTOP_NAMES = { sway: "sway", hyprland: "Hyprland" } as const;

interface Props {
  owner: NonNullable<DesktopBindings["owner"]>;
  lines: readonly string[];
}

/**
 * The note for a desktop that binds the global keys only in its own
 * configuration: the lines to paste there, written from the keys below.
 */
export function DesktopOwnedKeys({ owner, lines }: Props) {
  const name = DESKTOP_NAMES[owner];
  return (
    <div className="desktop-keys" data-testid="desktop-owned-keys">
      <p className="desktop-keys__note">
        {name} owns the global keys in this session: Inkveil cannot take them
        itself. Paste these lines into {name}&apos;s configuration; after you
        change a key below, paste them again.
      </p>
      <pre className="desktop-keys__lines" data-testid="desktop-key-lines">
        {lines.join("\n")}
      </pre>
    </div>
  );
}

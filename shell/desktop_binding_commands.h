// The page's view of a desktop that owns the global keys (sway, Hyprland on the layer-shell path):
// which one, and the lines to paste into its configuration.
#pragma once

#include <optional>
#include <string>

#include "core/bridge/dispatcher.h"
#include "core/session_plan.h"
#include "shell/desktop_bindings.h"
#include "shell/shortcut_registry.h"

namespace inkveil {

// Who binds the keys in this session: nullopt where the app grabs them itself.
struct DesktopKeyOwner {
  std::optional<BindingSyntax> syntax;
  // The program the printed lines run.
  std::string program;
};

// The desktop that owns the keys under this plan: a layer-shell overlay has no key grab of its
// own, so the compositor's configuration binds them (Hyprland when the session names it, else
// sway's syntax, which the other wlroots compositors' users adapt most easily).
std::optional<BindingSyntax> desktop_key_owner(const SessionFacts& facts, const SessionPlan& plan);

// get_desktop_bindings (overlay page only): {owner: "sway" | "hyprland" | null, lines: [...]},
// the lines written from the shortcuts as they are now bound ([] without an owner).
// get_desktop_keybindings: {offered, enabled}, whether the desktop runs our shortcuts from its
// own keybindings (GNOME); set_desktop_keybindings {enabled}: adds or removes those entries.
// Where they are offered, the user is asked once, on the first turn of the main loop.
void add_desktop_binding_commands(bridge::Dispatcher& dispatcher, ShortcutRegistry& shortcuts,
                                  DesktopKeyOwner owner);

}  // namespace inkveil

// Key bindings for compositors that bind keys only in their own configuration (sway, Hyprland):
// one line per configurable shortcut, running the command-line option that does the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/shortcut_bindings.h"

namespace inkveil {

enum class BindingSyntax { sway, hyprland };

std::optional<BindingSyntax> parse_binding_syntax(std::string_view name);

// The remote option (without "--") that does what the shortcut id does; nullopt for an id that
// has none, which the unit tests forbid.
std::optional<std::string_view> remote_action_for_shortcut(std::string_view id);

// A header comment, then per shortcut id in order a line binding its combination in bindings to
// `program --<action>` ("" combinations become a comment). program is quoted for the shell when
// it needs to be.
std::string desktop_binding_lines(BindingSyntax syntax, const ShortcutBindings& bindings,
                                  std::string_view program);

// The shell command a desktop's own binding runs for shortcut id: `program --<action>`, program
// quoted when it needs to be; "" for an id without a remote option.
std::string shortcut_command(std::string_view id, std::string_view program);

}  // namespace inkveil

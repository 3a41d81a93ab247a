// "Start at login": an XDG autostart entry for the app in the user's configuration folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

// $XDG_CONFIG_HOME/autostart/<app id>.desktop
std::filesystem::path autostart_path(const platform::Desktop& desktop);

// The Exec value that starts this binary: "inkveil" when that name on PATH is this very program
// (an installed copy), else its full path quoted by the desktop entry rules (a build tree).
platform::Result<std::string> autostart_exec(const platform::Desktop& desktop);

// The entry's text for that Exec value.
std::string autostart_entry(std::string_view exec);

// On when the entry exists and is not marked Hidden=true (which the autostart rules read as
// removed).
bool get_start_at_login(const platform::Desktop& desktop);
// On: writes the entry atomically (creating the folder); off: removes it. Idempotent.
platform::Status set_start_at_login(const platform::Desktop& desktop, bool enabled);

}  // namespace inkveil

// The page's commands for the global shortcuts: read them, change one, clear one, reset them.
#pragma once

#include <string_view>

#include "core/bridge/dispatcher.h"
#include "shell/shortcut_registry.h"

namespace inkveil {

// Sent to every page with ShortcutRegistry::describe() after each change.
inline constexpr std::string_view kShortcutsChangedEvent = "shortcuts-changed";

// From the overlay page only: get_shortcuts; set_shortcut {id, accelerator} ("" clears);
// reset_shortcuts {id?} (one action, or every action without id). Each answers with the list.
// suspend_global_shortcuts {suspended}: the recorder lets go of every combination while it listens
// (answers null); the main page's next document takes them back (Application::page_reset).
void add_shortcut_commands(bridge::Dispatcher& dispatcher, ShortcutRegistry& shortcuts);

}  // namespace inkveil

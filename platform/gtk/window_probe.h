// Reads a window's real state, from GTK and from the X server, for the test control channel.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/gtk/shell_window.h"

namespace inkveil::gtk {

// {"exists":false} for a missing window; otherwise where it is, how it looks and behaves.
nlohmann::json describe_window(const ShellWindow* window);

}  // namespace inkveil::gtk

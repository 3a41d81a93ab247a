// The save dialog of exports: above the always-on-top overlay, replacing a file only once the
// user has confirmed it, and the keyboard handed back to the overlay afterwards.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/shell.h"

namespace inkveil::gtk {

// parent may be null; chosen runs once, on the main loop.
void run_save_chooser(GtkWindow* parent, const platform::SaveRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> chosen);

}  // namespace inkveil::gtk

// Drawings out of the app: the overlay page renders a page as PNG or SVG, the shell puts it on
// the clipboard or saves it where the user chooses.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell.h"
#include "shell/bridge/dispatcher.h"

namespace inkveil {

// A page title made into a file name with this extension: no folder separators or control
// characters, no leading dot, not empty.
std::string export_file_name(std::string_view title, std::string_view extension);

void add_export_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace inkveil

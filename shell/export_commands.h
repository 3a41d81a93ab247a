// Drawings out of the app: the overlay page renders a page as PNG or SVG, the shell puts it on
// the clipboard or saves it where the user chooses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/bridge/dispatcher.h"
#include "platform/shell.h"

namespace inkveil {

// Whether the bytes start with PNG's signature, and the text is an SVG document.
bool is_png(std::span<const std::uint8_t> bytes);
bool is_svg(std::string_view text);

// A page title made into a file name with this extension: no folder separators or control
// characters, no leading dot, not empty.
std::string export_file_name(std::string_view title, std::string_view extension);

void add_export_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace inkveil

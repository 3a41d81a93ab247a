// Reads an image from the system clipboard without blocking the main loop: PNG or JPEG data, an
// image file named in a file manager's URI list, or any other image GTK can decode (as PNG).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/shell.h"

namespace inkveil::gtk {

using ClipboardImageAnswer =
    std::function<void(platform::Result<std::optional<platform::ClipboardImage>>)>;

void read_clipboard_image(std::size_t max_bytes, ClipboardImageAnswer answer);

}  // namespace inkveil::gtk

// Reads what the system clipboard holds for a paste without blocking the main loop. An image
// first: PNG or JPEG data, an image file named in a file manager's URI list, or any other image
// GTK can decode (as PNG). Else text (UTF8_STRING, text/plain;charset=utf-8, text/plain, STRING),
// as UTF-8.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/shell.h"

namespace inkveil::gtk {

using ClipboardAnswer = std::function<void(platform::Result<platform::ClipboardContents>)>;

void read_clipboard(std::size_t max_image_bytes, ClipboardAnswer answer);

}  // namespace inkveil::gtk

// Puts images on the system clipboard.
#pragma once

#include <cstdint>
#include <span>

#include "platform/shell.h"

namespace inkveil::gtk {

// The PNG is decoded once; GTK then offers it in every image format it can write.
platform::Status write_clipboard_image(std::span<const std::uint8_t> png);

}  // namespace inkveil::gtk

// PNG assets of the embedded page resource, decoded for the tray.
#pragma once

#include <string_view>

#include "platform/shell.h"

namespace inkveil::gtk {

// The asset (e.g. "icons/32x32.png") as straight (not premultiplied) RGBA rows without padding.
platform::Result<platform::Image> load_embedded_png(std::string_view asset_name);

}  // namespace inkveil::gtk

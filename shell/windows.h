// How each of the four windows is created.
#pragma once

#include "core/window_labels.h"
#include "platform/shell.h"

namespace inkveil {

platform::WindowConfig main_window_config();
platform::WindowConfig cursor_highlight_window_config();
platform::WindowConfig cursor_circle_highlight_window_config();
platform::WindowConfig timer_toast_window_config();

}  // namespace inkveil

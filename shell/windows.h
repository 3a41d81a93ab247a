// How each of the four windows is created.
#pragma once

#include "platform/shell.h"

namespace inkveil {

inline constexpr const char* kCursorHighlightLabel = "cursor-highlight";
inline constexpr const char* kCursorCircleHighlightLabel = "cursor-circle-highlight";
inline constexpr const char* kTimerToastLabel = "timer-toast";

platform::WindowConfig main_window_config();
platform::WindowConfig cursor_highlight_window_config();
platform::WindowConfig cursor_circle_highlight_window_config();
platform::WindowConfig timer_toast_window_config();

}  // namespace inkveil

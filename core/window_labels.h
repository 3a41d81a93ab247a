// The labels of the four windows: how commands name the window that sent them and the shell
// finds a window. The page reads the same labels from its address (ui/entry/route.ts).
#pragma once

#include <string_view>

namespace inkveil {

inline constexpr std::string_view kMainLabel = "main";
inline constexpr const char* kCursorHighlightLabel = "cursor-highlight";
inline constexpr const char* kCursorCircleHighlightLabel = "cursor-circle-highlight";
inline constexpr const char* kTimerToastLabel = "timer-toast";

}  // namespace inkveil

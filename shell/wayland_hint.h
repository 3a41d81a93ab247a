// The start-up line that tells a Wayland user how to reach the app from the keyboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkveil {

// Under a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland") X11 key grabs only
// fire while an X11 window has the focus, so the global shortcuts need the desktop's help.
std::optional<std::string> wayland_hint(std::string_view wayland_display,
                                        std::string_view session_type);

}  // namespace inkveil

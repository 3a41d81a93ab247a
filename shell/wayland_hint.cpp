/*
 * Decides whether the start-up hint applies: a non-empty display name or the exact session type
 * "wayland" is enough on its own, and with neither the answer is nullopt.
 */
#include "shell/wayland_hint.h"

namespace inkveil {

std::optional<std::string> wayland_hint(std::string_view wayland_display,
                                        std::string_view session_type) {
  if (wayland_display.empty() && session_type != "wayland") return std::nullopt;
  return "inkveil: under Wayland the global shortcuts work only while an X11 window has the "
         "focus; bind \"inkveil --toggle\" (and --toggle-ring, --toggle-disc, --shortcuts) in your "
         "desktop's keyboard shortcut settings instead (see man inkveil)";
}

}  // namespace inkveil

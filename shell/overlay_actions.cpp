/*
 * Maps an action name to the overlay call that performs it; nullopt means unknown name, while a
 * failed action still returns its Status.
 */
#include "shell/overlay_actions.h"

namespace inkveil {

std::optional<platform::Status> perform_overlay_action(std::string_view name,
                                                       OverlayWindow& overlay) {
  if (name == "pass-through") return overlay.toggle_pass_through();
  if (name == "next-monitor") return overlay.move_to_next_monitor();
  return std::nullopt;
}

}  // namespace inkveil

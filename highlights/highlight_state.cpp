#include "highlights/highlight_state.h"

#include <string>

#include "core/settings.h"

namespace inkveil {

HighlightState::HighlightState(platform::Desktop& desktop, const HighlightKind& kind,
                               const std::unique_ptr<platform::Menu>& menu)
    : desktop_(desktop),
      kind_(kind),
      menu_(menu),
      follower_(desktop, std::string(kind.label), kind.offset) {}

bool HighlightState::flip() {
  enabled_ = !enabled_;
  // Placed on the pointer before it shows, so it never appears where it was left.
  if (enabled_) {
    follower_.start();
  } else {
    follower_.stop();
  }
  // The item follows the flag whichever way it was switched, the palette included.
  if (menu_) {
    (void)menu_->set_text(kind_.tray_item,
                          std::string(enabled_ ? kind_.hide_text : kind_.show_text));
  }
  return enabled_;
}

void HighlightState::toggle() {
  if (auto* window = desktop_.find_window(kind_.label)) {
    (void)switch_window(*window);
  } else {
    flip();
  }
}

platform::Status HighlightState::toggle_window() {
  auto* window = desktop_.find_window(kind_.label);
  if (window == nullptr) return platform::fail(std::string(kind_.missing_window));
  return switch_window(*window);
}

platform::Status HighlightState::switch_window(platform::Window& window) {
  if (!flip()) return window.hide();
  auto shown = window.show();
  // A highlight that cannot show is off: the tray offers to show it, nothing follows the pointer.
  if (!shown) flip();
  return shown;
}

platform::Status HighlightState::set_color(std::string_view colour) {
  auto* window = desktop_.find_window(kind_.label);
  if (window == nullptr) return platform::fail(std::string(kind_.missing_window));
  const auto valid = validate_hex_color(colour);
  if (!valid) return platform::fail(valid.error());
  // Only "#" and six hex digits get here, so the colour cannot end the string literal.
  return window->evaluate_script("window." + std::string(kind_.color_hook) + "?.('" + *valid +
                                 "')");
}

}  // namespace inkveil

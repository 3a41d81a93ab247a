#include "shell/overlay_window.h"

#include <algorithm>
#include <cmath>

#include "shell/app_context.h"

namespace inkveil {
namespace {

constexpr const char* kWindowNotFound = "Window not found";

}  // namespace

platform::Status toggle_window_visibility(platform::Desktop& desktop) {
  auto* window = desktop.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  const auto visible = window->is_visible();
  if (!visible) return platform::fail(visible.error());
  if (*visible) return window->hide();
  if (auto shown = window->show(); !shown) return shown;
  return window->focus();
}

void show_and_focus_main_window(platform::Desktop& desktop) {
  auto* window = desktop.find_window(kMainLabel);
  if (window == nullptr) return;
  (void)window->show();
  (void)window->focus();
}

std::uint8_t alpha_from_opacity(double opacity) {
  if (std::isnan(opacity)) return 0;
  const double scaled = std::floor(std::clamp(opacity, 0.0, 1.0) * 255.0);
  return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

platform::Status set_window_opacity(platform::Desktop& desktop, double opacity, std::uint8_t r,
                                    std::uint8_t g, std::uint8_t b) {
  auto* window = desktop.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  const platform::Rgba colour{r, g, b, alpha_from_opacity(opacity)};
  if (auto set = window->set_window_background(colour); !set) return set;
  return window->set_page_background(colour);
}

}  // namespace inkveil

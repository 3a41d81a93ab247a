#include "shell/windows.h"

#include "core/product.h"
#include "tray/timer_toast.h"

namespace inkveil {
namespace {

platform::WindowConfig small_popup(const char* label, int width, int height) {
  platform::WindowConfig config;
  config.label = label;
  config.width = width;
  config.height = height;
  config.visible = false;
  // Popups: a managed frame would swallow clicks even with an empty input shape.
  config.popup = true;
  config.keep_above = true;
  // Their pages load when first shown (the toast's when a countdown starts): an idle presenter
  // who never uses them does not pay their memory in the web process.
  config.load_later = true;
  return config;
}

}  // namespace

platform::WindowConfig main_window_config() {
  platform::WindowConfig config;
  config.label = std::string(kMainLabel);
  config.title = std::string(kProductName);
  config.width = 800;
  config.height = 600;
  config.visible = true;
  config.maximized = true;
  config.popup = false;  // must take keyboard focus
  config.focus_on_show = true;
  config.keep_above = true;
  return config;
}

platform::WindowConfig cursor_highlight_window_config() {
  return small_popup(kCursorHighlightLabel, 110, 110);
}

platform::WindowConfig cursor_circle_highlight_window_config() {
  return small_popup(kCursorCircleHighlightLabel, 58, 58);
}

platform::WindowConfig timer_toast_window_config() {
  auto config = small_popup(kTimerToastLabel, kTimerToastWidth, kTimerToastHeight);
  config.focus_on_show = false;
  return config;
}

}  // namespace inkveil

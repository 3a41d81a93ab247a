#include "tray/timer_toast.h"

#include <algorithm>
#include <optional>

#include "shell/windows.h"

namespace inkveil {
namespace {

constexpr int kToastWidth = 320;  // logical pixels
constexpr int kHalfToastWidth = 160;
constexpr int kGap = 12;

std::optional<ToastPosition> toast_position(const TrayContext& context,
                                            const platform::Window& toast) {
  if (const auto& tray = context.states.tray.tray) {
    if (const auto icon = tray->screen_rect()) return toast_position_under_tray(*icon);
  }
  if (const auto work_area = context.desktop.primary_work_area()) {
    return toast_position_in_work_area(*work_area, toast.scale_factor());
  }
  return std::nullopt;
}

}  // namespace

ToastPosition toast_position_under_tray(const platform::ScreenRect& icon) {
  const int width = std::max(0, icon.width);
  const int height = std::max(0, icon.height);
  return {std::max(0, icon.x + width / 2 - kHalfToastWidth), std::max(0, icon.y + height + kGap)};
}

ToastPosition toast_position_in_work_area(const platform::ScreenRect& work_area, int scale) {
  const int toast_width = kToastWidth * std::max(1, scale);
  return {std::max(0, work_area.x + work_area.width - toast_width - kGap),
          std::max(0, work_area.y + kGap)};
}

void show_timer_toast(const TrayContext& context) {
  auto* toast = context.desktop.find_window(kTimerToastLabel);
  if (toast == nullptr) return;
  if (const auto spot = toast_position(context, *toast)) {
    (void)toast->move_physical(spot->x, spot->y);
  }
  (void)toast->show();
  context.events.emit(context.desktop, "timer-toast-show", nullptr);
}

platform::Status hide_timer_toast(const TrayContext& context) {
  auto& states = context.states;
  cancel_tray_heartbeat(states.heartbeat);
  if (states.tray.tray) {
    clear_tray_title(*states.tray.tray);
    (void)states.tray.tray->set_icon(states.heartbeat.base_icon);
  }
  stop_timer_finish_sound(states.sound);
  if (auto* toast = context.desktop.find_window(kTimerToastLabel)) return toast->hide();
  return {};
}

}  // namespace inkveil

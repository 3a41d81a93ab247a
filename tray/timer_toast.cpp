#include "tray/timer_toast.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/monitor_choice.h"
#include "core/window_labels.h"
#include "tray/timer_control.h"

namespace inkveil {
namespace {

constexpr int kHalfToastWidth = kTimerToastWidth / 2;
constexpr int kGap = 12;
// The overlay keeps its own controls along its left edge (sidebar button, properties panel) and
// in a row across the top ending 60 px down; its pass-through badge takes the bottom 41 px of the
// right edge. The toast keeps clear of all three on any monitor, narrow ones included, where the
// top row reaches the right edge.
constexpr int kBelowTopRow = 72;
constexpr int kAboveBadge = 48;

// The work area of the monitor the presenter is looking at, known by the pointer; the primary
// monitor's when the display cannot tell.
std::optional<platform::ScreenRect> pointer_work_area(const platform::Desktop& desktop) {
  const auto monitors = desktop.monitors();
  if (const auto pointer = desktop.pointer_position()) {
    if (const auto* monitor = monitor_at(monitors, *pointer)) return monitor->work_area;
  }
  return desktop.primary_work_area();
}

std::optional<ToastPosition> toast_position(const TrayContext& context,
                                            const platform::Window& toast) {
  if (const auto& tray = context.states.tray.tray) {
    if (const auto icon = tray->screen_rect()) return toast_position_under_tray(*icon);
  }
  if (const auto work_area = pointer_work_area(context.desktop)) {
    return toast_position_in_work_area(*work_area, toast.scale_factor(),
                                       context.desktop.notification_corner());
  }
  return std::nullopt;
}

}  // namespace

ToastPosition toast_position_under_tray(const platform::ScreenRect& icon) {
  const int width = std::max(0, icon.width);
  const int height = std::max(0, icon.height);
  return {std::max(0, icon.x + width / 2 - kHalfToastWidth), std::max(0, icon.y + height + kGap)};
}

ToastPosition toast_position_in_work_area(const platform::ScreenRect& work_area, int scale,
                                          NotificationCorner notifications) {
  const int factor = std::max(1, scale);
  // A work area narrower or lower than the toast keeps it on its own monitor, at its left or top
  // edge.
  const int x =
      std::max(work_area.x, work_area.x + work_area.width - (kTimerToastWidth + kGap) * factor);
  if (notifications == NotificationCorner::bottom_right) {
    return {x, work_area.y + kBelowTopRow * factor};
  }
  return {x, std::max(work_area.y,
                      work_area.y + work_area.height - (kTimerToastHeight + kAboveBadge) * factor)};
}

platform::Status start_timer_with_toast(const TrayContext& context, std::int64_t seconds) {
  auto& states = context.states;
  auto started = start_timer(states.timer, states.timer_menu, states.tray, seconds);
  if (!started) return started;
  if (auto* toast = context.desktop.find_window(kTimerToastLabel)) (void)toast->load_page();
  return started;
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

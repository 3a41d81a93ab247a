/*
 * Moves the countdown between idle, running and paused. Each successful change writes TimerState
 * first and then calls update_timer_menu_state, which derives the menu from that state, so the
 * order matters. Nothing here counts down.
 */
#include "tray/timer_control.h"

#include "tray/tray_menu.h"

namespace inkveil {

TimerMenuItems timer_menu_items(platform::Menu& menu) {
  // The handles keep a pointer to the menu, so the menu must outlive them.
  TimerMenuItems items{MenuItemHandle(&menu, kTimerPauseId),
                       MenuItemHandle(&menu, kTimerResetId),
                       MenuItemHandle(&menu, kStartTimerId),
                       {}};
  for (const auto id : timer_menu_ids()) items.presets.emplace_back(&menu, id);
  return items;
}

void update_timer_menu_state(const TimerState& timer, const TimerMenuItems& items,
                             TrayHandleState& tray) {
  items.set_start_enabled(!timer.running);
  items.pause.set_enabled(timer.running);
  items.reset.set_enabled(timer.running);
  if (timer.running) {
    // A paused countdown still has running set, so pause and reset stay enabled and only the label
    // changes.
    items.pause.set_text(timer.paused ? kResumeTimerText : kPauseTimerText);
    return;
  }
  // A reset may come while paused, when the item still offers to resume, so the label is put back
  // as well.
  items.pause.set_text(kPauseTimerText);
  clear_tray_title(tray);
}

platform::Status start_timer(TimerState& timer, const TimerMenuItems& items, TrayHandleState& tray,
                             std::int64_t seconds) {
  // Both checks come before any change, so a refused start leaves a countdown already under way
  // untouched.
  if (seconds <= 0) return platform::fail(kDurationMustBePositive);
  if (seconds > kMaxTimerSeconds) {
    return platform::fail("Invalid duration: " + std::to_string(seconds) + " seconds (at most " +
                          std::to_string(kMaxTimerSeconds) + ")");
  }
  timer = {.remaining_secs = seconds, .running = true, .paused = false};
  if (tray.tray) (void)tray.tray->set_title(format_timer_title(seconds));
  update_timer_menu_state(timer, items, tray);
  return {};
}

platform::Status pause_timer(TimerState& timer, const TimerMenuItems& items,
                             TrayHandleState& tray) {
  // Without this check an idle timer could become paused, breaking the rule that paused implies
  // running.
  if (!timer.running) return platform::fail(kNoTimerRunning);
  timer.paused = !timer.paused;
  update_timer_menu_state(timer, items, tray);
  return {};
}

void reset_timer(TimerState& timer, const TimerMenuItems& items, TrayHandleState& tray) {
  timer = {};
  update_timer_menu_state(timer, items, tray);
}

}  // namespace inkveil

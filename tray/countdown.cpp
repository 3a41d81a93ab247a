/*
 * Counts the shared timer state down from a repeating callback and, at zero, resets timer, title
 * and menu before the sound, notification and toast go out.
 */
#include "tray/countdown.h"

#include "tray/timer_control.h"
#include "tray/timer_toast.h"
#include "tray/tray_menu.h"

namespace inkveil {

void countdown_pass(const TrayContext& context) {
  auto& timer = context.states.timer;
  if (!timer.running || timer.paused) return;
  // The decrement comes before the test: 2 becomes 1 and emits a tick, 1 becomes 0 and finishes
  // without one.
  const auto remaining = --timer.remaining_secs;
  if (remaining <= 0) {
    finish_countdown(context);
    return;
  }
  if (auto& tray = context.states.tray.tray) (void)tray->set_title(format_timer_title(remaining));
  context.events.emit(context.desktop, "timer-tick", remaining);
}

void finish_countdown(const TrayContext& context) {
  auto& states = context.states;
  states.timer = {};
  clear_tray_title(states.tray);
  start_tray_heartbeat(context.desktop, states.tray, states.heartbeat, states.heartbeat_pack);
  states.timer_menu.set_start_enabled(true);
  states.timer_menu.pause.set_enabled(false);
  states.timer_menu.pause.set_text(kPauseTimerText);
  states.timer_menu.reset.set_enabled(false);
  play_timer_finish_sound(context.desktop, states.sound);
  context.desktop.notify(kTimerNotificationTitle, kTimerNotificationBody);
  show_timer_toast(context);
  context.events.emit(context.desktop, "timer-done", nullptr);
}

std::unique_ptr<platform::TimerHandle> start_countdown(TrayContext context) {
  countdown_pass(context);
  // The callback keeps its own copy of the context, because the parameter is gone once this
  // returns while passes go on.
  return context.desktop.repeat_every(kCountdownPeriod, [context] { countdown_pass(context); });
}

}  // namespace inkveil

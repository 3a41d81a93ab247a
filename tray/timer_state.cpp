/*
 * Turns countdown values into the tray title and the status object without changing them.
 */
#include "tray/timer_state.h"

namespace inkveil {
namespace {

std::string two_digits(std::int64_t value) {
  auto text = std::to_string(value);
  // The size check also guards the subtraction, which would wrap for three digits or more.
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

}  // namespace

// 90 seconds gives 90 / 60 = 1 and 90 % 60 = 30, so "01:30".
std::string format_timer_title(std::int64_t seconds) {
  return two_digits(seconds / 60) + ":" + two_digits(seconds % 60);
}

bridge::json timer_status(const TimerState& timer) {
  bridge::json status;
  status["running"] = timer.running;
  status["paused"] = timer.paused;
  status["remaining_secs"] = timer.remaining_secs;
  return status;
}

}  // namespace inkveil

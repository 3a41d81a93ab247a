// The countdown's values, its tray title and its status record.
#pragma once

#include <cstdint>
#include <string>

#include "core/bridge/json.h"

namespace inkveil {

// Idle: 0 remaining, not running, not paused. Paused implies running.
struct TimerState {
  std::int64_t remaining_secs = 0;
  bool running = false;
  bool paused = false;
};

// MM:SS, each part zero-padded to at least two digits; minutes are not capped (6000 → 100:00).
std::string format_timer_title(std::int64_t seconds);

// {"running", "paused", "remaining_secs"}, keys in this order.
bridge::json timer_status(const TimerState& timer);

}  // namespace inkveil

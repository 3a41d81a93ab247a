// Starting, pausing and resetting the countdown, shared by the tray menu and the commands.
#pragma once

#include <cstdint>

#include "platform/shell.h"
#include "tray/timer_menu_items.h"
#include "tray/timer_state.h"
#include "tray/tray_handle_state.h"

namespace inkveil {

inline constexpr const char* kDurationMustBePositive = "Duration must be positive";
// The longest countdown: 5999:59, the most the MM:SS title shows.
inline constexpr std::int64_t kMaxTimerSeconds = 359'999;
inline constexpr const char* kNoTimerRunning = "No timer running";

// Brings the three timer controls, and the title when idle, in line with the state.
void update_timer_menu_state(const TimerState& timer, const TimerMenuItems& items,
                             TrayHandleState& tray);

// Replaces any countdown with one of this many seconds and shows its title at once.
platform::Status start_timer(TimerState& timer, const TimerMenuItems& items, TrayHandleState& tray,
                             std::int64_t seconds);
// Pauses a running countdown or resumes a paused one.
platform::Status pause_timer(TimerState& timer, const TimerMenuItems& items, TrayHandleState& tray);
// Back to idle; never fails.
void reset_timer(TimerState& timer, const TimerMenuItems& items, TrayHandleState& tray);

}  // namespace inkveil

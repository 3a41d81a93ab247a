// The countdown pass: once a second on the main loop, for the life of the process.
#pragma once

#include <chrono>
#include <memory>

#include "platform/shell.h"
#include "tray/tray_states.h"

namespace inkveil {

inline constexpr std::chrono::milliseconds kCountdownPeriod{1000};
inline constexpr const char* kTimerNotificationTitle = "Inkveil Timer";
inline constexpr const char* kTimerNotificationBody = "Time's up!";

// One pass: a running, unpaused countdown steps down one second, then retitles the tray and
// emits "timer-tick", or at zero finishes.
void countdown_pass(const TrayContext& context);

// Back to idle, then every alert, then "timer-done".
void finish_countdown(const TrayContext& context);

// Runs a pass at once, then every second until the handle goes.
std::unique_ptr<platform::TimerHandle> start_countdown(TrayContext context);

}  // namespace inkveil

// Work scheduled on the GLib main loop: repeating timers with an owning handle, and one-off calls.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/shell.h"

namespace inkveil::gtk {

// tick runs every period, the first time one period from now, until the handle is destroyed.
std::unique_ptr<platform::TimerHandle> repeat_on_main_loop(std::chrono::milliseconds period,
                                                           std::function<void()> tick);

// Runs work once on a later main-loop turn (after delay); nothing can cancel it.
void call_on_main_loop(std::function<void()> work,
                       std::chrono::milliseconds delay = std::chrono::milliseconds{0});

}  // namespace inkveil::gtk

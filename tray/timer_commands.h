// The bridge commands of the countdown and the toast.
#pragma once

#include "core/bridge/dispatcher.h"
#include "tray/tray_states.h"

namespace inkveil {

// start_timer, pause_timer, reset_timer, get_timer_status, hide_timer_toast. The context's
// objects must outlive the dispatcher.
void add_timer_commands(bridge::Dispatcher& dispatcher, const TrayContext& context);

}  // namespace inkveil

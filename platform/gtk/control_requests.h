// The requests of the test-only control channel, one JSON object each.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/gtk/desktop.h"
#include "platform/gtk/loop_monitor.h"

namespace inkveil::gtk {

using ControlAnswer = std::function<void(nlohmann::json)>;

// What the requests act on.
struct ControlTarget {
  GtkDesktop& desktop;
  LoopMonitor& loop;
};

// answer runs exactly once, now or (for "eval" and "snapshot") on a later main-loop turn, unless
// cancellable is cancelled first.
void handle_control_request(const ControlTarget& target, std::string_view line,
                            GCancellable* cancellable, ControlAnswer answer);

}  // namespace inkveil::gtk

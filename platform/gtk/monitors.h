// The display's monitors in physical pixels, and reports of their changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

std::vector<platform::Monitor> list_monitors();

// on_change runs once on a later main-loop turn for each burst of RandR changes.
std::unique_ptr<platform::MonitorWatch> watch_monitor_changes(std::function<void()> on_change);

}  // namespace inkveil::gtk

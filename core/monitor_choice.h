// Which monitor the overlay covers: the pointer's, the next one, or its own after a change.
#pragma once

#include <optional>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

// The monitor holding the point; a point in a gap between monitors counts for the nearest one.
// Null only when there are no monitors.
const platform::Monitor* monitor_at(const std::vector<platform::Monitor>& monitors,
                                    platform::Point point);

// The primary monitor, or the first when none is marked primary; null when there are none.
const platform::Monitor* primary_monitor(const std::vector<platform::Monitor>& monitors);

// The same monitor after a change: by its output name, or (nameless) by its old geometry. Null
// when it is gone.
const platform::Monitor* same_monitor(const std::vector<platform::Monitor>& monitors,
                                      const platform::Monitor& before);

// The one after it in the display's order, wrapping around; the first when it is gone.
const platform::Monitor* monitor_after(const std::vector<platform::Monitor>& monitors,
                                       const platform::Monitor& current);

}  // namespace inkveil

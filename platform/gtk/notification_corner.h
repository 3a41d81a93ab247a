// Where a freedesktop notification server shows its bubbles, known from its own name
// (GetServerInformation).
#pragma once

#include <string_view>

#include "platform/shell.h"

namespace inkveil::gtk {

platform::NotificationCorner notification_corner_of(std::string_view server_name);

}  // namespace inkveil::gtk

// The page's commands that show, hide, move and pass through the overlay.
#pragma once

#include "core/bridge/dispatcher.h"
#include "shell/overlay_window.h"

namespace inkveil {

void add_overlay_commands(bridge::Dispatcher& dispatcher, OverlayWindow& overlay);

}  // namespace inkveil

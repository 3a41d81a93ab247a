// The overlay's command-line actions that have no tray item: pass-through and the next monitor,
// so that every configurable shortcut has an option a desktop's own binding can run.
#pragma once

#include <optional>
#include <string_view>

#include "platform/shell.h"
#include "shell/overlay_window.h"

namespace inkveil {

// The outcome of the action named ("pass-through", "next-monitor"); nullopt for other names.
std::optional<platform::Status> perform_overlay_action(std::string_view name,
                                                       OverlayWindow& overlay);

}  // namespace inkveil

// Building the tray at start-up: its menu, the icon and its heartbeat frames, the tray icon.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/shortcut_bindings.h"
#include "platform/shell.h"
#include "tray/tray_states.h"

namespace inkveil {

inline constexpr std::string_view kTrayIconAsset = "icons/32x32.png";

// Any failure aborts the start; a failure to decode the icon names the asset first. The items of
// the global shortcuts show these combinations.
platform::Status build_tray(const TrayContext& context, const ShortcutBindings& shortcuts,
                            std::function<void(const std::string& id)> on_select);

}  // namespace inkveil

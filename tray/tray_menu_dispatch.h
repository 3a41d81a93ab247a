// What each tray menu item does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tray/tray_states.h"

namespace inkveil {

struct TrayMenuActions {
  std::function<void()> quit;
  // Show/Hide, and bringing the overlay forward before an item opens something on it.
  std::function<void()> toggle_overlay;
  std::function<void()> show_overlay;
  // Items other modules act on, by id (the highlights add their two toggles here).
  std::map<std::string, std::function<void()>, std::less<>> more;
};

// Runs the action of the chosen item; an unknown id does nothing. Errors are ignored.
void dispatch_tray_menu(const TrayContext& context, const TrayMenuActions& actions,
                        std::string_view id);

}  // namespace inkveil

// Handles of the timer controls in the tray menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

// One item of the tray menu. Changing it ignores errors, and does nothing before the menu exists.
class MenuItemHandle {
 public:
  MenuItemHandle() = default;
  MenuItemHandle(platform::Menu* menu, std::string_view id) : menu_(menu), id_(id) {}

  void set_text(std::string_view text) const {
    if (menu_ != nullptr) (void)menu_->set_text(id_, std::string(text));
  }
  void set_enabled(bool enabled) const {
    if (menu_ != nullptr) (void)menu_->set_enabled(id_, enabled);
  }

 private:
  platform::Menu* menu_ = nullptr;
  std::string id_;
};

struct TimerMenuItems {
  MenuItemHandle pause;                 // timer_pause
  MenuItemHandle reset;                 // timer_reset
  MenuItemHandle start_submenu;         // start_timer
  std::vector<MenuItemHandle> presets;  // its minute items

  // A tray host may show a submenu's items while their parent is disabled, so each goes too.
  void set_start_enabled(bool enabled) const {
    start_submenu.set_enabled(enabled);
    for (const auto& preset : presets) preset.set_enabled(enabled);
  }
};

// The handles into a built tray menu.
TimerMenuItems timer_menu_items(platform::Menu& menu);

}  // namespace inkveil

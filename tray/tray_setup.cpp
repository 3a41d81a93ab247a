/*
 * Fills the shared tray states in dependency order: the menu, the icon with its heartbeat frames,
 * then the tray that uses both.
 */
#include "tray/tray_setup.h"

#include "tray/tray_menu.h"

namespace inkveil {

platform::Status build_tray(const TrayContext& context, const ShortcutBindings& shortcuts,
                            std::function<void(const std::string& id)> on_select) {
  auto& states = context.states;
  auto menu = context.desktop.create_menu(tray_menu_description(shortcuts), std::move(on_select));
  if (!menu) return platform::fail("cannot create the tray menu: " + menu.error());
  states.menu = std::move(*menu);
  // Reads the stored menu, so the move above must come first.
  states.timer_menu = timer_menu_items(*states.menu);

  auto icon = context.desktop.load_embedded_image(kTrayIconAsset);
  if (!icon) return platform::fail(std::string(kTrayIconAsset) + ": " + icon.error());
  // Must run before the next line moves the icon away.
  states.heartbeat_pack = build_tray_heartbeat_pack(*icon);
  states.heartbeat.base_icon = std::move(*icon);

  // A failure here returns with the menu and icon already stored in the states.
  auto tray = context.desktop.create_tray(states.heartbeat.base_icon, *states.menu);
  if (!tray) return platform::fail("cannot create the tray icon: " + tray.error());
  states.tray.tray = std::move(*tray);
  return {};
}

}  // namespace inkveil

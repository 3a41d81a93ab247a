/*
 * Releases countdown_pass before writing the saving text to the tray title and the menu, each
 * skipped while it does not exist.
 */
#include "tray/quit_saving.h"

#include "tray/tray_menu.h"

namespace inkveil {

void show_quit_saving(const TrayContext& context) {
  auto& states = context.states;
  states.countdown_pass.reset();
  if (auto& tray = states.tray.tray) (void)tray->set_title(kQuitSavingText);
  if (auto& menu = states.menu) {
    (void)menu->set_text(kQuitId, kQuitSavingText);
    (void)menu->set_enabled(kQuitId, false);
  }
}

}  // namespace inkveil

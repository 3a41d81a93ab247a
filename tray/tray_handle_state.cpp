/*
 * The overload for the state forwards to the other once a tray exists.
 */
#include "tray/tray_handle_state.h"

namespace inkveil {

void clear_tray_title(platform::Tray& tray) {
  (void)tray.set_title("");
  (void)tray.remove_title();
}

void clear_tray_title(TrayHandleState& state) {
  if (state.tray) clear_tray_title(*state.tray);
}

}  // namespace inkveil

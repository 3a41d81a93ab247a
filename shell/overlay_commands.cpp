/*
 * Registers page commands that forward to the overlay and answer null or its error. The handlers
 * hold a reference, so the overlay must outlive them. Any window may toggle visibility; the other
 * two are main_only.
 */
#include "shell/overlay_commands.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::null_or_error;

void add_overlay_commands(bridge::Dispatcher& dispatcher, OverlayWindow& overlay) {
  dispatcher.add_sync("toggle_window_visibility", Access::any_window,
                      [&overlay](const Call&) { return null_or_error(overlay.toggle()); });
  dispatcher.add_sync("toggle_pass_through", Access::main_only, [&overlay](const Call&) {
    return null_or_error(overlay.toggle_pass_through());
  });
  dispatcher.add_sync("move_to_next_monitor", Access::main_only, [&overlay](const Call&) {
    return null_or_error(overlay.move_to_next_monitor());
  });
}

}  // namespace inkveil

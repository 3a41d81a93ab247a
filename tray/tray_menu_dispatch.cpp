/*
 * Routes the id of a chosen tray item to its effect. Presets are tried first, then the fixed
 * items, then the caller's extra actions and last the overlay events; the first match wins, and an
 * unknown id does nothing.
 */
#include "tray/tray_menu_dispatch.h"

#include <array>
#include <utility>

#include "core/window_labels.h"
#include "tray/timer_control.h"
#include "tray/timer_toast.h"
#include "tray/tray_menu.h"

namespace inkveil {
namespace {

// Items that bring the overlay forward and then tell its page what to open.
constexpr std::array<std::pair<std::string_view, const char*>, 3> kOverlayEvents{{
    {kSettingsId, "show-settings"},
    {kShortcutsId, "show-shortcuts"},
    {kInstructionId, "show-tutorial"},
}};

}  // namespace

void dispatch_tray_menu(const TrayContext& context, const TrayMenuActions& actions,
                        std::string_view id) {
  auto& states = context.states;
  // Presets run from 60 to 3600 seconds, within start_timer's limits, so the ignored result hides
  // no refusal.
  if (const auto seconds = timer_menu_seconds(id)) {
    (void)start_timer_with_toast(context, *seconds);
    return;
  }
  if (id == kQuitId) {
    // Callbacks may be left unset; the item then has no effect.
    if (actions.quit) actions.quit();
  } else if (id == kToggleId) {
    if (actions.toggle_overlay) actions.toggle_overlay();
  } else if (id == kTimerPauseId) {
    // Unlike the command, the item is silent while nothing runs.
    (void)pause_timer(states.timer, states.timer_menu, states.tray);
  } else if (id == kTimerResetId) {
    reset_timer(states.timer, states.timer_menu, states.tray);
  } else if (const auto more = actions.more.find(id); more != actions.more.end()) {
    // An extra action registered under an id from kOverlayEvents replaces that event, because the
    // loop below is then not reached.
    more->second();
  } else {
    for (const auto& [item, event] : kOverlayEvents) {
      if (id != item) continue;
      // The overlay is shown before the event goes out. Without a main window the event is
      // skipped, though show_overlay has already run.
      if (actions.show_overlay) actions.show_overlay();
      if (context.desktop.find_window(kMainLabel) != nullptr) {
        context.events.emit(context.desktop, event, nullptr);
      }
    }
  }
}

}  // namespace inkveil

// The state objects created once at start-up; they live until exit.
#pragma once

#include "core/bridge/dispatcher.h"
#include "core/bridge/events.h"
#include "core/settings.h"
#include "highlights/highlight_state.h"
#include "pointer_modes/pointer_modes.h"
#include "shell/overlay_window.h"
#include "shell/page_exports.h"
#include "shell/shortcut_registry.h"
#include "store/store_worker.h"
#include "tray/tray_menu_dispatch.h"
#include "tray/tray_states.h"

namespace inkveil {

struct AppState {
  explicit AppState(platform::Desktop& desktop)
      : settings(desktop),
        shortcuts(desktop, settings),
        overlay(desktop, events),
        cursor_highlight(desktop, tray.menu),
        cursor_circle_highlight(desktop, tray.menu),
        pointer_modes(
            desktop,
            [&desktop](std::function<void(int)> on_wheel) {
              return desktop.create_pointer_surface(std::move(on_wheel));
            },
            tray.menu) {}

  SettingsStore settings;
  ShortcutRegistry shortcuts;

  bridge::Dispatcher commands;
  bridge::EventHub events;
  OverlayWindow overlay;
  TrayMenuActions tray_menu_actions;
  TrayStates tray;
  PageExports exports;
  // After the tray, whose menu they retitle; destroyed first, their followers stop first.
  CursorHighlightState cursor_highlight;
  CursorCircleHighlightState cursor_circle_highlight;
  PointerModes pointer_modes;
  // Last: destroyed first, it finishes its queued writes while everything else still exists.
  std::unique_ptr<store::StoreWorker> workspace;
};

}  // namespace inkveil

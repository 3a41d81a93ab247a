// The state objects created once at start-up; they live until exit.
#pragma once

#include "shell/bridge/dispatcher.h"
#include "shell/bridge/events.h"
#include "tray/tray_menu_dispatch.h"
#include "tray/tray_states.h"

namespace inkveil {

struct AppState {
  bridge::Dispatcher commands;
  bridge::EventHub events;
  TrayMenuActions tray_menu_actions;
  TrayStates tray;  // last, so the countdown and the tray go first
};

}  // namespace inkveil

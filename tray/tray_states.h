// Every state object of the tray and the countdown, created once and kept until exit, and the
// context the tray code runs in.
#pragma once

#include <memory>
#include <optional>

#include "core/bridge/events.h"
#include "platform/shell.h"
#include "tray/heartbeat_animation.h"
#include "tray/heartbeat_pack.h"
#include "tray/timer_menu_items.h"
#include "tray/timer_sound.h"
#include "tray/timer_state.h"
#include "tray/tray_handle_state.h"

namespace inkveil {

// Members are destroyed bottom-up: the countdown pass stops first, the tray goes before its menu.
struct TrayStates {
  TimerState timer;
  std::unique_ptr<platform::Menu> menu;
  TimerMenuItems timer_menu;
  TrayHandleState tray;
  TimerSoundState sound;
  TimerHeartbeatCancelState heartbeat;
  std::optional<TrayHeartbeatPack> heartbeat_pack;  // absent: the heartbeat changes no icon
  std::unique_ptr<platform::TimerHandle> countdown_pass;
};

struct TrayContext {
  platform::Desktop& desktop;
  const bridge::EventHub& events;
  TrayStates& states;
};

}  // namespace inkveil

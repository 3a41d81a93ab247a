// The tray icon beating for two seconds when a countdown ends.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/shell.h"
#include "tray/heartbeat_pack.h"
#include "tray/tray_handle_state.h"

namespace inkveil {

inline constexpr int kHeartbeatFrames = 8;
inline constexpr std::chrono::milliseconds kHeartbeatFrameTime{250};

struct TimerHeartbeatCancelState {
  platform::Image base_icon;  // the decoded tray icon, restored after the animation
  // The running animation; resetting it is the cancel: no frame comes after that.
  std::unique_ptr<platform::TimerHandle> animation;
};

// Frames large, small, … (eight, 250 ms each; the first at once), then the base icon. Every
// frame also clears the tray title. A running animation is replaced, so frames never interleave.
void start_tray_heartbeat(platform::Desktop& desktop, TrayHandleState& tray,
                          TimerHeartbeatCancelState& heartbeat,
                          const std::optional<TrayHeartbeatPack>& pack);

void cancel_tray_heartbeat(TimerHeartbeatCancelState& heartbeat);

}  // namespace inkveil

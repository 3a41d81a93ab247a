// The two tray icon frames of the heartbeat, computed once at start-up.
#pragma once

#include <optional>

#include "platform/shell.h"

namespace inkveil {

inline constexpr int kHeartbeatCanvas = 22;
inline constexpr int kHeartbeatLarge = 20;
inline constexpr int kHeartbeatSmall = 13;

struct TrayHeartbeatPack {
  platform::Image large;  // 22 × 22: the icon at 20 × 20, top-left corner at (1, 1)
  platform::Image small;  // 22 × 22: the icon at 13 × 13, top-left corner at (4, 4)
};

// A well-formed image resized to size × size (1..22) and centred on a transparent 22 × 22 canvas,
// offset (22 − size) ÷ 2 rounded down.
platform::Image centered_scaled_tray_icon(const platform::Image& image, int size);

// Nothing when the icon has no pixels, or its buffer is shorter than 4 × width × height bytes.
std::optional<TrayHeartbeatPack> build_tray_heartbeat_pack(const platform::Image& icon);

}  // namespace inkveil

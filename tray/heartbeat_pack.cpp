/*
 * Checks an icon's sides and buffer length, then renders it at two sizes, each centred on a
 * transparent canvas of the same dimensions, so both frames share one image size.
 */
#include "tray/heartbeat_pack.h"

#include <algorithm>
#include <cstddef>

#include "tray/image_resize.h"

namespace inkveil {

platform::Image centered_scaled_tray_icon(const platform::Image& image, int size) {
  const auto resized = resize_triangle(image, size, size);
  platform::Image canvas{kHeartbeatCanvas, kHeartbeatCanvas,
                         std::vector<std::uint8_t>(kHeartbeatCanvas * kHeartbeatCanvas * 4, 0)};
  // For size 13 this is 9 / 2 = 4, which leaves 4 empty pixels before the icon and 5 after it.
  const int offset = (kHeartbeatCanvas - size) / 2;
  const auto row_bytes = static_cast<std::size_t>(size) * 4;
  for (int y = 0; y < size; ++y) {
    const auto from = resized.bytes.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
    const auto to = static_cast<std::ptrdiff_t>(((y + offset) * kHeartbeatCanvas + offset) * 4);
    std::copy_n(from, row_bytes, canvas.bytes.begin() + to);
  }
  return canvas;
}

std::optional<TrayHeartbeatPack> build_tray_heartbeat_pack(const platform::Image& icon) {
  if (icon.width <= 0 || icon.height <= 0) return std::nullopt;
  std::size_t needed = 0;
  // A product that wrapped round could look small enough for a short buffer to pass, and the
  // resize would then read past its end.
  if (__builtin_mul_overflow(static_cast<std::size_t>(icon.width),
                             static_cast<std::size_t>(icon.height), &needed) ||
      __builtin_mul_overflow(needed, std::size_t{4}, &needed) || icon.bytes.size() < needed) {
    return std::nullopt;
  }
  return TrayHeartbeatPack{centered_scaled_tray_icon(icon, kHeartbeatLarge),
                           centered_scaled_tray_icon(icon, kHeartbeatSmall)};
}

}  // namespace inkveil

// The view's last complete picture, kept so that any region GTK, the X server or a compositor
// asks to be drawn gets the page's current pixels.
//
// With damage-only compositing the engine clears each shared-memory frame to transparent and
// paints only what changed, so a frame on its own is mostly empty. The page's background is
// never fully transparent (its alpha is at least kBackgroundFloor), which makes every pixel the
// engine painted non-zero: a zero pixel means "unchanged since the last frame", and a pixel of
// exactly the floor colour is the page showing nothing there. A frame painted in full is simply
// taken whole, and taking the same frame twice changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkveil::gtk {

// Premultiplied ARGB32 of the page background the overlay shows as clear: black at alpha 1/255.
inline constexpr std::uint32_t kBackgroundFloor = 0x01000000;

// Rows of premultiplied ARGB32 pixels.
struct PixelRows {
  std::uint32_t* pixels = nullptr;
  std::size_t stride = 0;  // pixels from one row to the next
  int width = 0;
  int height = 0;

  [[nodiscard]] std::uint32_t* row(int y) const {
    return pixels + static_cast<std::size_t>(y) * stride;
  }
};

// Takes what `frame` painted into `retained`, both covering the same area. Answers whether any
// pixel of `retained` changed.
bool take_frame(const PixelRows& frame, const PixelRows& retained);

}  // namespace inkveil::gtk

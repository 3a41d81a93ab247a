/*
 * Lays a sparse frame over the kept picture pixel by pixel, within the area both cover, and
 * reports whether anything differs.
 */
#include "platform/gtk/retained_frame.h"

#include <algorithm>

namespace inkveil::gtk {

bool take_frame(const PixelRows& frame, const PixelRows& retained) {
  const int width = std::min(frame.width, retained.width);
  const int height = std::min(frame.height, retained.height);
  bool changed = false;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in = frame.row(y);
    std::uint32_t* out = retained.row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = in[x];
      if (pixel == 0) continue;  // not painted this frame
      // 0x01000000 is stored as 0, clearing the kept pixel; 0x02000000 is stored unchanged.
      const std::uint32_t shown = pixel == kBackgroundFloor ? 0 : pixel;
      changed |= out[x] != shown;
      out[x] = shown;
    }
  }
  return changed;
}

}  // namespace inkveil::gtk

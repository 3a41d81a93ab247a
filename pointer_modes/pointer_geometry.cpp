#include "pointer_modes/pointer_geometry.h"

#include <algorithm>
#include <cmath>

namespace inkveil {

int wheel_spotlight_radius(int radius, int steps) {
  return std::clamp(radius + steps * kSpotlightRadiusStep, kMinSpotlightRadius,
                    kMaxSpotlightRadius);
}

double wheel_lens_zoom(double zoom, int steps) {
  return std::clamp(zoom + steps * kLensZoomStep, kMinLensZoom, kMaxLensZoom);
}

double trail_alpha(std::chrono::milliseconds age, std::chrono::milliseconds fade) {
  if (fade.count() <= 0 || age >= fade) return 0;
  if (age.count() <= 0) return 1;
  const double left = 1.0 - static_cast<double>(age.count()) / static_cast<double>(fade.count());
  return left * left;
}

platform::ScreenRect lens_source(platform::Point pointer, int lens_radius, double zoom) {
  const int side = std::max(1, static_cast<int>(std::ceil(2.0 * lens_radius / zoom)) + 2);
  return {pointer.x - side / 2, pointer.y - side / 2, side, side};
}

}  // namespace inkveil

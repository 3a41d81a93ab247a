/*
 * Holds the arithmetic of the pointer modes: settings checks, wheel steps, trail fading and the
 * lens's source square. The functions keep no state; bad settings are refused with a message,
 * while wheel steps are clamped to the same limits.
 */
#include "pointer_modes/pointer_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace inkveil {

platform::Result<PointerModeSettings> checked_pointer_mode_settings(
    const PointerModeSettings& settings) {
  const auto outside = [](auto value, auto low, auto high) {
    // Written as a negated range test so that NaN, which fails every comparison, counts as
    // outside.
    return !(value >= low && value <= high);
  };
  if (settings.laser_colour.a != 255) return platform::fail("The laser colour must be opaque");
  if (outside(settings.laser_fade, kMinLaserFade, kMaxLaserFade)) {
    return platform::fail("The laser's fade time must be 200 to 5000 ms, not " +
                          std::to_string(settings.laser_fade.count()));
  }
  if (outside(settings.spotlight_radius, kMinSpotlightRadius, kMaxSpotlightRadius)) {
    return platform::fail("The spotlight's radius must be 40 to 800 px, not " +
                          std::to_string(settings.spotlight_radius));
  }
  if (outside(settings.spotlight_dim, kMinSpotlightDim, kMaxSpotlightDim)) {
    return platform::fail("The spotlight's dimming must be 0.1 to 0.9");
  }
  if (outside(settings.lens_zoom, kMinLensZoom, kMaxLensZoom)) {
    return platform::fail("The magnifier's zoom must be 1.5 to 4");
  }
  return settings;
}

int wheel_spotlight_radius(int radius, int steps) {
  return std::clamp(radius + steps * kSpotlightRadiusStep, kMinSpotlightRadius,
                    kMaxSpotlightRadius);
}

double wheel_lens_zoom(double zoom, int steps) {
  return std::clamp(zoom + steps * kLensZoomStep, kMinLensZoom, kMaxLensZoom);
}

double trail_alpha(std::chrono::milliseconds age, std::chrono::milliseconds fade) {
  // Testing fade first also keeps the division below from dividing by zero.
  if (fade.count() <= 0 || age >= fade) return 0;
  if (age.count() <= 0) return 1;
  const double left = 1.0 - static_cast<double>(age.count()) / static_cast<double>(fade.count());
  // Squaring makes the trail drop quickly at first: at 500 of 1000 ms, alpha is 0.25, not 0.5.
  return left * left;
}

platform::ScreenRect lens_source(platform::Point pointer, int lens_radius, double zoom) {
  // Rounds up and adds 2 pixels to spare: radius 100 at zoom 1.5 gives 134 + 2 = 136, starting 68
  // pixels left of and above the pointer.
  const int side = std::max(1, static_cast<int>(std::ceil(2.0 * lens_radius / zoom)) + 2);
  return {pointer.x - side / 2, pointer.y - side / 2, side, side};
}

}  // namespace inkveil

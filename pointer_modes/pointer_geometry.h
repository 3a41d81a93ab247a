// The sizes the pointer modes paint with, and how Control+wheel changes them.
#pragma once

#include <chrono>

#include "platform/shell.h"

namespace inkveil {

struct PointerModeSettings {
  platform::Rgba laser_colour{255, 32, 32, 255};
  std::chrono::milliseconds laser_fade{1000};
  int spotlight_radius = 150;
  double spotlight_dim = 0.6;
  int lens_radius = 150;
  double lens_zoom = 2.0;
  friend bool operator==(const PointerModeSettings&, const PointerModeSettings&) = default;
};

inline constexpr int kMinSpotlightRadius = 40;
inline constexpr int kMaxSpotlightRadius = 800;
inline constexpr int kSpotlightRadiusStep = 20;
inline constexpr int kSpotlightEdge = 40;
inline constexpr double kMinLensZoom = 1.5;
inline constexpr double kMaxLensZoom = 4.0;
inline constexpr double kLensZoomStep = 0.25;
inline constexpr double kLaserDotRadius = 7;

inline constexpr std::chrono::milliseconds kMinLaserFade{200};
inline constexpr std::chrono::milliseconds kMaxLaserFade{5000};
inline constexpr double kMinSpotlightDim = 0.1;
inline constexpr double kMaxSpotlightDim = 0.9;

// The settings when every value is within its bounds; else which one is not, and its bounds.
platform::Result<PointerModeSettings> checked_pointer_mode_settings(
    const PointerModeSettings& settings);

// The radius after this many wheel turns, within its bounds.
int wheel_spotlight_radius(int radius, int steps);
// The zoom after this many wheel turns, within its bounds.
double wheel_lens_zoom(double zoom, int steps);

// How much of the trail is left after age: all of it at once, none once fade has passed, and
// falling off faster at first so that the tail thins out instead of ending abruptly.
double trail_alpha(std::chrono::milliseconds age, std::chrono::milliseconds fade);

// What the lens magnifies: the square of the screen under the pointer that fills a lens of this
// radius at this zoom (a pixel more on each side, so that the lens's rim never shows an edge).
platform::ScreenRect lens_source(platform::Point pointer, int lens_radius, double zoom);

}  // namespace inkveil

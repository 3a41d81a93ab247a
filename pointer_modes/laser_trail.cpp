/*
 * Keeps timestamped pointer positions in a queue, oldest at the front, and turns them into dots
 * that dim and shrink with age. Expiry works from the front only, so add must be given times that
 * never go backwards.
 */
#include "pointer_modes/laser_trail.h"

#include "pointer_modes/pointer_geometry.h"

namespace inkveil {

void LaserTrail::add(platform::Point at, Clock::time_point now) {
  if (!points_.empty() && points_.back().at == at) {
    // Renewing the time keeps the trail's end bright under a pointer reported again at the same
    // spot.
    points_.back().when = now;
    return;
  }
  points_.push_back({at, now});
}

void LaserTrail::drop_faded(Clock::time_point now, std::chrono::milliseconds fade) {
  // The newest point stays while the one before it still shows: it ends that segment.
  while (!points_.empty() && trail_alpha(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             now - points_.front().when),
                                         fade) <= 0) {
    points_.pop_front();
  }
}

std::vector<platform::TrailDot> LaserTrail::dots(Clock::time_point now,
                                                 std::chrono::milliseconds fade, double radius) {
  drop_faded(now, fade);
  std::vector<platform::TrailDot> out;
  out.reserve(points_.size());
  for (const auto& sample : points_) {
    const auto alpha =
        trail_alpha(std::chrono::duration_cast<std::chrono::milliseconds>(now - sample.when), fade);
    // The radius shrinks towards 35% as alpha falls: radius 10 at alpha 0.25 gives 5.125.
    out.push_back({sample.at, alpha, radius * (0.35 + 0.65 * alpha)});
  }
  return out;
}

bool LaserTrail::faded(Clock::time_point now, std::chrono::milliseconds fade) {
  drop_faded(now, fade);
  return points_.empty();
}

}  // namespace inkveil

/*
 * Picks one monitor from a list by position, by primary mark, by identity or by order. The results
 * point into the caller's vector, so they hold only as long as that vector is neither changed nor
 * destroyed.
 */
#include "core/monitor_choice.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace inkveil {
namespace {

bool contains(const platform::ScreenRect& rect, platform::Point point) {
  // The right and bottom edges are excluded, so a pixel on a shared border belongs to one monitor:
  // x 0 with width 1920 holds 0 to 1919.
  return point.x >= rect.x && point.y >= rect.y && point.x - rect.x < rect.width &&
         point.y - rect.y < rect.height;
}

// Squared distance from the point to the rectangle's nearest pixel.
std::int64_t distance_squared(const platform::ScreenRect& rect, platform::Point point) {
  const auto axis = [](std::int64_t value, std::int64_t start, std::int64_t length) {
    // The last pixel inside; a zero length counts as one pixel, so end never falls before start.
    const std::int64_t end = start + std::max<std::int64_t>(length, 1) - 1;
    if (value < start) return start - value;
    if (value > end) return value - end;
    return std::int64_t{0};
  };
  const auto dx = axis(point.x, rect.x, rect.width);
  const auto dy = axis(point.y, rect.y, rect.height);
  // Worked out in 64 bits, as squares of screen distances can outgrow 32. A point at x 1925 beside
  // a monitor ending at 1919 gives 6 * 6 = 36.
  return dx * dx + dy * dy;
}

}  // namespace

const platform::Monitor* monitor_at(const std::vector<platform::Monitor>& monitors,
                                    platform::Point point) {
  const platform::Monitor* nearest = nullptr;
  auto best = std::numeric_limits<std::int64_t>::max();
  for (const auto& monitor : monitors) {
    if (contains(monitor.geometry, point)) return &monitor;
    // Strictly less, so of two equally near monitors the earlier one wins.
    if (const auto distance = distance_squared(monitor.geometry, point); distance < best) {
      best = distance;
      nearest = &monitor;
    }
  }
  return nearest;
}

const platform::Monitor* primary_monitor(const std::vector<platform::Monitor>& monitors) {
  const auto primary = std::ranges::find_if(monitors, &platform::Monitor::primary);
  if (primary != monitors.end()) return &*primary;
  return monitors.empty() ? nullptr : &monitors.front();
}

const platform::Monitor* same_monitor(const std::vector<platform::Monitor>& monitors,
                                      const platform::Monitor& before) {
  const auto same = std::ranges::find_if(monitors, [&before](const platform::Monitor& monitor) {
    // A nameless monitor is matched only against other nameless ones, so a named monitor that took
    // over its geometry does not count.
    return before.name.empty() ? monitor.name.empty() && monitor.geometry == before.geometry
                               : monitor.name == before.name;
  });
  return same == monitors.end() ? nullptr : &*same;
}

const platform::Monitor* monitor_after(const std::vector<platform::Monitor>& monitors,
                                       const platform::Monitor& current) {
  if (monitors.empty()) return nullptr;
  const auto* same = same_monitor(monitors, current);
  if (same == nullptr) return &monitors.front();
  // same points into this vector, so subtracting data() gives its index; with three monitors,
  // index 2 goes on to (2 + 1) % 3 = 0.
  const auto index = static_cast<std::size_t>(same - monitors.data());
  return &monitors[(index + 1) % monitors.size()];
}

}  // namespace inkveil

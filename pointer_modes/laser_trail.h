// The laser's path: where the pointer was lately, fading out over the fade time.
#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

class LaserTrail {
 public:
  using Clock = std::chrono::steady_clock;

  // Another point of the path; a point where the last one is adds nothing.
  void add(platform::Point at, Clock::time_point now);
  // The path as painted now, oldest first, without what has faded out.
  std::vector<platform::TrailDot> dots(Clock::time_point now, std::chrono::milliseconds fade,
                                       double radius);
  // Nothing left to paint (after dropping what has faded).
  bool faded(Clock::time_point now, std::chrono::milliseconds fade);
  void clear() { points_.clear(); }

 private:
  void drop_faded(Clock::time_point now, std::chrono::milliseconds fade);

  struct Sample {
    platform::Point at;
    Clock::time_point when;
  };
  std::deque<Sample> points_;
};

}  // namespace inkveil

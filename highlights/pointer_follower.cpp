/*
 * Runs follow() from a timer whose pace changes: reported motion starts fast cycles through
 * track(), and a cycle without movement returns to the slow poll through rest().
 */
#include "highlights/pointer_follower.h"

#include <cmath>

namespace inkveil {

platform::Point follow_position(platform::Point pointer, int scale_factor, int offset) {
  const double scale = scale_factor > 0 ? scale_factor : 1.0;
  // At scale 2 and offset 55, a pointer x of 401 rounds from 200.5 to 201, which puts the left
  // edge at 146.
  return {static_cast<int>(std::lround(pointer.x / scale)) - offset,
          static_cast<int>(std::lround(pointer.y / scale)) - offset};
}

void PointerFollower::start() {
  if (running_) return;
  running_ = true;
  // Forgetting both positions makes the first cycle place the window even if the pointer has not
  // moved since stop().
  last_pointer_.reset();
  last_placed_.reset();
  follow();
  if (auto watch = desktop_.watch_pointer_motion([this] { on_motion(); })) {
    motion_ = std::move(*watch);
    rest();
  } else {
    timer_ = desktop_.repeat_every(kFollowCycle, [this] { follow(); });
  }
}

void PointerFollower::stop() {
  running_ = false;
  tracking_ = false;
  timer_.reset();
  motion_.reset();
}

bool PointerFollower::follow() {
  const auto pointer = desktop_.pointer_position();
  if (!pointer) return false;  // this cycle is skipped; the window stays
  const bool moved = last_pointer_ != *pointer;
  last_pointer_ = *pointer;
  auto* window = desktop_.find_window(label_);
  if (window == nullptr) return moved;
  // A failed move leaves last_placed_ unchanged, so a later cycle tries the same position again.
  const auto at = follow_position(*pointer, window->scale_factor(), offset_);
  // Moving to where it already is would cost a request for nothing.
  if (at != last_placed_ && window->move(at.x, at.y)) last_placed_ = at;
  return moved;
}

void PointerFollower::on_motion() {
  if (!running_ || tracking_) return;  // a running cycle picks the motion up
  follow();
  track();
}

void PointerFollower::track() {
  tracking_ = true;
  timer_ = desktop_.repeat_every(kFollowCycle, [this] {
    if (!follow()) rest();
  });
}

void PointerFollower::rest() {
  tracking_ = false;
  timer_ = desktop_.repeat_every(kRestingPoll, [this] {
    if (follow()) track();
  });
}

}  // namespace inkveil

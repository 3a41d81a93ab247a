// Keeps a window centred on the pointer while started.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/shell.h"

namespace inkveil {

// One follow cycle; at most one move per cycle, so about 60 moves a second.
inline constexpr std::chrono::milliseconds kFollowCycle{16};
// While the pointer rests and motion is reported, how often a pointer warped by a program (which
// reports no motion) is looked for: rare enough to cost next to nothing, and a ring left behind
// by a warp catches up within a second.
inline constexpr std::chrono::milliseconds kRestingPoll{1000};

// Where a window's top-left goes, in logical pixels, to centre it on the pointer.
platform::Point follow_position(platform::Point pointer, int scale_factor, int offset);

// Follows in 16 ms cycles while the pointer moves and sleeps while it rests: device motion wakes
// it, and a cycle that finds the pointer where the last one did ends the run. Where the display
// does not report motion it falls back to a plain 16 ms poll.
class PointerFollower {
 public:
  PointerFollower(platform::Desktop& desktop, std::string label, int offset)
      : desktop_(desktop), label_(std::move(label)), offset_(offset) {}

  // Centres the window on the pointer at once and keeps it there until stop().
  void start();
  void stop();
  [[nodiscard]] bool running() const { return running_; }

 private:
  // One cycle; true when the pointer is somewhere else than at the last cycle.
  bool follow();
  void on_motion();
  void track();
  void rest();

  platform::Desktop& desktop_;
  std::string label_;
  int offset_;
  bool running_ = false;
  bool tracking_ = false;
  std::optional<platform::Point> last_pointer_;
  std::optional<platform::Point> last_placed_;
  std::unique_ptr<platform::MotionWatch> motion_;
  std::unique_ptr<platform::TimerHandle> timer_;
};

}  // namespace inkveil

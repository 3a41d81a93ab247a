// The pointer as the X server knows it: its position in physical pixels, and raw device motion
// (XInput 2) to wake the follow loop instead of polling.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/shell.h"

namespace inkveil::gtk {

class PointerMotion {
 public:
  PointerMotion();
  ~PointerMotion();
  PointerMotion(const PointerMotion&) = delete;
  PointerMotion& operator=(const PointerMotion&) = delete;

  [[nodiscard]] platform::Result<platform::Point> position() const;
  // Raw motion is selected on the root window while at least one watch is held, and only then.
  platform::Result<std::unique_ptr<platform::MotionWatch>> watch(std::function<void()> on_motion);

  struct Watchers;

 private:
  std::shared_ptr<Watchers> watchers_;
};

}  // namespace inkveil::gtk

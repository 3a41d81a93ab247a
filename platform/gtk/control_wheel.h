// Control+wheel taken from the whole desktop while held: the one input the pointer modes use.
// Every other click, wheel turn and key still goes to the window beneath.
#pragma once

#include <functional>
#include <memory>

typedef struct _XDisplay Display;

namespace inkveil::gtk {

class ControlWheel {
 public:
  // on_turn gets +1 for a turn away from the user, -1 towards. When another program holds the
  // combination already, nothing is taken and on_turn never runs.
  ControlWheel(Display* display, std::function<void(int)> on_turn);
  ~ControlWheel();
  ControlWheel(const ControlWheel&) = delete;
  ControlWheel& operator=(const ControlWheel&) = delete;

  [[nodiscard]] bool held() const { return held_; }

 private:
  void grab(bool on);

  Display* display_;
  std::function<void(int)> on_turn_;
  bool held_ = false;
};

}  // namespace inkveil::gtk

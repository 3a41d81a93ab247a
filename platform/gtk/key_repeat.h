// Tells the auto-repeat of a held key from a fresh press, from the X key events of our grabs.
//
// GDK turns on detectable auto-repeat for its X connection, so a held key arrives as further
// presses with no release in between. Where the server cannot do that, a held key arrives as
// release/press pairs with one timestamp. Either way the server repeats on a fixed clock: the
// first repeat comes the repeat delay after the press, the next ones every repeat interval. A
// press of a key still marked down that does not fit that clock is a fresh press whose release
// we never saw (a grab taken over by another window); counting it as a repeat would swallow it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

// The server's auto-repeat, in its milliseconds; X.Org's defaults until the server says.
struct RepeatTiming {
  std::uint32_t delay_ms = 660;
  std::uint32_t interval_ms = 40;
};

class KeyRepeatTracker {
 public:
  // time is the X server's millisecond timestamp of the event; timing is the server's current
  // auto-repeat, which the user may change while we run.
  platform::KeyEvent press(unsigned keycode, std::uint32_t time, RepeatTiming timing);
  void release(unsigned keycode, std::uint32_t time);

 private:
  struct Key {
    unsigned keycode = 0;
    bool seen = false;       // pressed at least once
    bool down = false;       // no release since the last press
    bool repeating = false;  // the last press was a repeat
    std::uint32_t last_press = 0;
    std::uint32_t last_release = 0;
  };
  Key& key(unsigned keycode);

  std::vector<Key> keys_;  // the few keys of our grabs
};

}  // namespace inkveil::gtk

// Tells the auto-repeat of a held key from a fresh press, from the X key events of our grabs.
//
// GDK turns on detectable auto-repeat for its X connection, so a held key arrives as further
// presses with no release in between: a press of a key that is still down is a repeat. Where the
// server cannot do that, a held key arrives as release/press pairs with one timestamp: a press
// stamped with its key's last release time is a repeat too. A press long after the key's last
// event counts as fresh, so a release we never saw (a grab broken by another client) cannot
// turn every later press into a repeat.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

class KeyRepeatTracker {
 public:
  // stale_after_ms: longer than any gap between a held key's presses (the repeat delay).
  explicit KeyRepeatTracker(std::uint32_t stale_after_ms) : stale_after_ms_(stale_after_ms) {}

  // time is the X server's millisecond timestamp of the event.
  platform::KeyEvent press(unsigned keycode, std::uint32_t time);
  void release(unsigned keycode, std::uint32_t time);

 private:
  struct Key {
    unsigned keycode = 0;
    bool down = false;
    std::uint32_t last_press = 0;
    std::uint32_t last_release = 0;
  };
  Key& key(unsigned keycode);

  std::uint32_t stale_after_ms_;
  std::vector<Key> keys_;  // the few keys of our grabs
};

}  // namespace inkveil::gtk

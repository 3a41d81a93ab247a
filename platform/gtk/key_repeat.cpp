#include "platform/gtk/key_repeat.h"

#include <algorithm>

namespace inkveil::gtk {

KeyRepeatTracker::Key& KeyRepeatTracker::key(unsigned keycode) {
  const auto found =
      std::ranges::find_if(keys_, [keycode](const Key& each) { return each.keycode == keycode; });
  if (found != keys_.end()) return *found;
  return keys_.emplace_back(Key{.keycode = keycode});
}

platform::KeyEvent KeyRepeatTracker::press(unsigned keycode, std::uint32_t time) {
  Key& pressed = key(keycode);
  // Unsigned differences stay right across the wrap of the 32-bit server clock.
  const bool recent = pressed.last_press != 0 && time - pressed.last_press <= stale_after_ms_;
  const bool repeat = recent && (pressed.down || pressed.last_release == time);
  pressed.down = true;
  pressed.last_press = time;
  return repeat ? platform::KeyEvent::repeat : platform::KeyEvent::press;
}

void KeyRepeatTracker::release(unsigned keycode, std::uint32_t time) {
  Key& released = key(keycode);
  released.down = false;
  released.last_release = time;
}

}  // namespace inkveil::gtk

#include "platform/gtk/key_repeat.h"

#include <algorithm>

namespace inkveil::gtk {
namespace {

// The server stamps a press when it takes the event in and arms the repeat timer only when it
// processes it, so a repeat never comes early by more than clock jitter; a busy server fires
// the timer late, though.
constexpr std::uint32_t kEarlyMs = 50;
constexpr std::uint32_t kLateMs = 500;

}  // namespace

KeyRepeatTracker::Key& KeyRepeatTracker::key(unsigned keycode) {
  const auto found =
      std::ranges::find_if(keys_, [keycode](const Key& each) { return each.keycode == keycode; });
  if (found != keys_.end()) return *found;
  return keys_.emplace_back(Key{.keycode = keycode});
}

platform::KeyEvent KeyRepeatTracker::press(unsigned keycode, std::uint32_t time,
                                           RepeatTiming timing) {
  Key& pressed = key(keycode);
  // Unsigned differences stay right across the wrap of the 32-bit server clock.
  const std::uint32_t gap = time - pressed.last_press;
  const std::uint32_t due = pressed.repeating ? timing.interval_ms : timing.delay_ms;
  const std::uint32_t earliest = pressed.repeating || due < kEarlyMs ? 0 : due - kEarlyMs;
  const bool on_the_repeat_clock = pressed.seen && gap >= earliest && gap <= due + kLateMs;
  const bool repeat = on_the_repeat_clock && (pressed.down || pressed.last_release == time);
  pressed.seen = true;
  pressed.down = true;
  pressed.repeating = repeat;
  pressed.last_press = time;
  return repeat ? platform::KeyEvent::repeat : platform::KeyEvent::press;
}

void KeyRepeatTracker::release(unsigned keycode, std::uint32_t time) {
  Key& released = key(keycode);
  released.down = false;
  released.last_release = time;
}

}  // namespace inkveil::gtk

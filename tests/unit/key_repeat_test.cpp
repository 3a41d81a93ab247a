// Telling a held key's auto-repeat from fresh presses, from the server's key events alone.
#include "platform/gtk/key_repeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inkveil::gtk {
namespace {

using platform::KeyEvent;

constexpr unsigned kD = 40;  // keycodes
constexpr unsigned kM = 58;
// Unsigned sums wrap: kWrap + 660 is 404, and 404 - kWrap is 660 again, so a difference of stamps
// survives the wrap while a plain comparison would not.
constexpr std::uint32_t kWrap = 0xFFFFFF00;  // 256 ms before the server clock wraps

struct Step {
  bool press;
  unsigned keycode;
  std::uint32_t time;
};
Step press(std::uint32_t time, unsigned keycode = kD) { return {true, keycode, time}; }
Step release(std::uint32_t time, unsigned keycode = kD) { return {false, keycode, time}; }

constexpr auto P = KeyEvent::press;
constexpr auto R = KeyEvent::repeat;

struct Case {
  std::string name;
  std::vector<Step> steps;
  // Releases get no entry, so the length equals the number of press steps.
  std::vector<KeyEvent> presses;  // what each press is taken for, in order
  // The server's repeat settings decide how a gap reads: 250 ms after a press is a repeat with a
  // 250 ms delay, while 400 ms is a fresh press with this default of 660.
  RepeatTiming timing{.delay_ms = 660, .interval_ms = 40};
};

TEST(KeyRepeatTracker, TellsRepeatsFromFreshPresses) {
  // The same gap can mean different things. After a first press, 1000 ms is a late repeat, but
  // after a repeat it is a fresh press, since the next one was due within 40 ms. A release at 690
  // makes the press at 720 fresh, whereas a release and press both stamped 660 are one repeat.
  const std::vector<Case> cases{
      {"two keystrokes 400 ms apart", {press(0), release(80), press(400), release(470)}, {P, P}},
      {"a held key: the first repeat after the delay, the next at the interval",
       {press(0), press(660), press(700), press(740), release(760)},
       {P, R, R, R}},
      {"a held key let go and pressed again at once",
       {press(0), press(660), release(690), press(720)},
       {P, R, P}},
      {"a server without detectable auto-repeat: release/press pairs of one stamp",
       {press(0), release(660), press(660), release(700), press(700), release(800), press(1100)},
       {P, R, R, P}},
      {"a release never seen, pressed again 400 ms later", {press(0), press(400)}, {P, P}},
      {"a release never seen, pressed again long after", {press(0), press(5000)}, {P, P}},
      {"a release never seen after a hold, pressed again a second later",
       {press(0), press(660), press(700), press(1700)},
       {P, R, R, P}},
      {"a busy server fires the first repeat late",
       {press(0), press(1000), press(1040)},
       {P, R, R}},
      {"a repeat across the wrap of the server clock",
       {press(kWrap), press(kWrap + 660), press(kWrap + 700)},
       {P, R, R}},
      {"a user's own repeat rate",
       {press(0), press(250), press(350), release(400), press(700)},
       {P, R, R, P},
       {.delay_ms = 250, .interval_ms = 100}},
      {"each key on its own",
       {press(0, kD), press(300, kM), press(660, kD), release(680, kD), press(700, kM)},
       {P, P, R, P}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    // The tracker remembers keys between calls, so each case needs a new one.
    KeyRepeatTracker tracker;
    std::vector<KeyEvent> taken;
    for (const auto& step : each.steps) {
      if (step.press) {
        taken.push_back(tracker.press(step.keycode, step.time, each.timing));
      } else {
        tracker.release(step.keycode, step.time);
      }
    }
    EXPECT_EQ(taken, each.presses);
  }
}

}  // namespace
}  // namespace inkveil::gtk

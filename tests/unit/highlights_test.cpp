// The cursor ring and the circle highlight: switching from the shortcut, the tray and the page,
// colours, and the window following the pointer.
#include <gtest/gtest.h>

#include "highlights/highlight_kind.h"
#include "highlights/pointer_follower.h"
#include "shell/app_state.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::KeyEvent;
using platform::Point;
using testing::StartedApp;

TEST(FollowPosition, CentresTheWindowInLogicalPixels) {
  struct Case {
    Point pointer;
    int scale;
    int offset;
    Point expected;
  };
  for (const auto& c : {Case{{1000, 800}, 2, kCursorRing.offset, {445, 345}},
                        Case{{1000, 800}, 2, kCircleHighlight.offset, {471, 371}},
                        Case{{1000, 800}, 1, kCursorRing.offset, {945, 745}},
                        Case{{0, 0}, 1, kCursorRing.offset, {-55, -55}},
                        Case{{1000, 800}, 0, kCursorRing.offset, {945, 745}}}) {
    EXPECT_EQ(follow_position(c.pointer, c.scale, c.offset), c.expected)
        << c.pointer.x << "," << c.pointer.y << " @" << c.scale;
  }
}

class Highlights : public StartedApp {
 protected:
  fake::FakeWindow& ring() { return *desktop.window(kCursorRing.label); }
  fake::FakeWindow& circle() { return *desktop.window(kCircleHighlight.label); }
  HighlightState& ring_state() { return app.state().cursor_highlight; }
  HighlightState& circle_state() { return app.state().cursor_circle_highlight; }
  std::string item(std::string_view id) { return menu().item(std::string(id)).text; }
  void press(const HighlightKind& kind, KeyEvent event = KeyEvent::press) {
    desktop.press(find_shortcut_action(kind.shortcut_action)->default_accelerator.data(), event);
  }
  // Flag, window and tray item agree, and the follower runs exactly while on.
  void expect_in_step(const HighlightKind& kind, bool on) {
    auto& state = &kind == &kCursorRing ? ring_state() : circle_state();
    auto& window = *desktop.window(kind.label);
    EXPECT_EQ(state.enabled(), on) << kind.label;
    EXPECT_EQ(window.visible_, on) << kind.label;
    EXPECT_EQ(state.following(), on) << kind.label;
    EXPECT_EQ(item(kind.tray_item), on ? kind.hide_text : kind.show_text) << kind.label;
  }
};

TEST_F(Highlights, StartOffWithShowTexts) {
  for (const auto* kind : {&kCursorRing, &kCircleHighlight}) expect_in_step(*kind, false);
  EXPECT_EQ(desktop.motion_watches(), 0u);
  // Once the small windows' pages have loaded, the countdown's pass is the only timer: nothing
  // runs for a highlight that is off.
  desktop.advance(std::chrono::seconds(5));
  EXPECT_EQ(desktop.active_timers(), 1u);
}

TEST_F(Highlights, EachOfTheThreePlacesSwitchesBothWaysAndKeepsTheItemInStep) {
  for (const auto* kind : {&kCursorRing, &kCircleHighlight}) {
    desktop.advance(1s);
    press(*kind);
    expect_in_step(*kind, true);
    desktop.advance(1s);
    press(*kind);
    expect_in_step(*kind, false);

    select(std::string(kind->tray_item));
    expect_in_step(*kind, true);
    select(std::string(kind->tray_item));
    expect_in_step(*kind, false);

    // The page's switch retitles the item too, so the tray never offers the wrong action.
    EXPECT_EQ(call(std::string(kind->toggle_command)), json(nullptr));
    expect_in_step(*kind, true);
    select(std::string(kind->tray_item));
    expect_in_step(*kind, false);
  }
}

TEST_F(Highlights, ShortcutIsDebouncedButTheTrayIsNot) {
  press(kCursorRing);  // the first press after start counts, however soon
  expect_in_step(kCursorRing, true);
  // Gap since the previous event → whether it switched. Ignored events do not move the record.
  const std::pair<std::chrono::milliseconds, bool> events[] = {
      {200ms, false}, {100ms, false}, {1ms, true}, {300ms, false}, {1ms, true}};
  bool on = true;
  for (const auto& [gap, switches] : events) {
    desktop.advance(gap);
    press(kCursorRing);
    if (switches) on = !on;
    expect_in_step(kCursorRing, on);
  }
  desktop.advance(1s);
  press(kCursorRing, KeyEvent::repeat);
  expect_in_step(kCursorRing, on);  // a held combination acts once

  select(std::string(kCursorRing.tray_item));
  select(std::string(kCursorRing.tray_item));
  expect_in_step(kCursorRing, on);
  // The circle keeps a record of its own.
  press(kCircleHighlight);
  expect_in_step(kCircleHighlight, true);
}

TEST_F(Highlights, MissingWindowFailsTheCommandsAndChangesNothing) {
  for (const auto* kind : {&kCursorRing, &kCircleHighlight}) {
    desktop.close_window(kind->label);
    auto& state = kind == &kCursorRing ? ring_state() : circle_state();
    const std::pair<std::string_view, json> calls[] = {
        {kind->toggle_command, json::object()}, {kind->color_command, {{"color", "#FF8800"}}}};
    for (const auto& [command, args] : calls) {
      EXPECT_EQ(call(std::string(command), args),
                platform::fail(std::string(kind->missing_window)));
    }
    EXPECT_FALSE(state.enabled());
    EXPECT_EQ(item(kind->tray_item), kind->show_text);
    // The tray still switches the flag and the text; there is just no window to show.
    select(std::string(kind->tray_item));
    EXPECT_TRUE(state.enabled());
    EXPECT_EQ(item(kind->tray_item), kind->hide_text);
  }
  EXPECT_EQ(kCircleHighlight.missing_window, "Cursor circle highlight window not found");
}

TEST_F(Highlights, AFailedShowSwitchesBackOffAndAFailedHideStaysOff) {
  desktop.advance(1s);
  ring().failures["show"] = "cannot map";
  EXPECT_EQ(call("toggle_cursor_highlight"), platform::fail("cannot map"));
  expect_in_step(kCursorRing, false);
  // The tray and the shortcut say nothing, but do not leave it on either.
  circle().failures["show"] = "cannot map";
  select(std::string(kCircleHighlight.tray_item));
  expect_in_step(kCircleHighlight, false);
  press(kCircleHighlight);
  expect_in_step(kCircleHighlight, false);
  EXPECT_EQ(desktop.motion_watches(), 0u);

  ring().failures.erase("show");
  ring().failures["hide"] = "cannot unmap";
  ASSERT_EQ(call("toggle_cursor_highlight"), json(nullptr));
  EXPECT_EQ(call("toggle_cursor_highlight"), platform::fail("cannot unmap"));
  EXPECT_FALSE(ring_state().enabled());
  EXPECT_FALSE(ring_state().following());
  EXPECT_EQ(item(kCursorRing.tray_item), kCursorRing.show_text);
}

TEST_F(Highlights, ColourCommandsValidateAndHandTheColourToThePage) {
  for (const auto* kind : {&kCursorRing, &kCircleHighlight}) {
    auto& window = *desktop.window(kind->label);
    const std::string hook(kind->color_hook);
    EXPECT_EQ(call(std::string(kind->color_command), {{"color", "#FF8800"}}), json(nullptr));
    EXPECT_EQ(call(std::string(kind->color_command), {{"color", "#a1b2c3"}}), json(nullptr));
    EXPECT_EQ(window.scripts_, (std::vector<std::string>{"window." + hook + "?.('#FF8800')",
                                                         "window." + hook + "?.('#a1b2c3')"}));
    for (const char* bad : {"#ff880", "#ff88000", "red", "#GG0000", "#fff", "#FF8800 ",
                            "#FF8800'); alert(1); ('", ""}) {
      EXPECT_EQ(call(std::string(kind->color_command), {{"color", bad}}),
                platform::fail(std::string("Invalid hex color: ") + bad));
    }
    EXPECT_EQ(window.scripts_.size(), 2u) << "an invalid colour changes nothing";
    EXPECT_FALSE(call(std::string(kind->color_command), {{"color", 255}})) << "not a string";
    window.failures["evaluate"] = "page gone";
    EXPECT_EQ(call(std::string(kind->color_command), {{"color", "#000000"}}),
              platform::fail("page gone"));
    EXPECT_FALSE(window.visible_) << "a colour never switches the highlight on";
  }
}

TEST_F(Highlights, FollowsThePointerWhileOnAndOnlyThen) {
  desktop.pointer = Point{1000, 800};
  ring().scale_ = 2;
  select(std::string(kCursorRing.tray_item));
  // Placed before it shows, so it never flashes where it was left.
  EXPECT_EQ(ring().logical_position_, (Point{445, 345}));
  const auto& calls = ring().calls_;
  EXPECT_LT(std::find(calls.begin(), calls.end(), "move"),
            std::find(calls.begin(), calls.end(), "show"));

  ring().scale_ = 1;
  desktop.move_pointer({300, 200});
  EXPECT_EQ(ring().logical_position_, (Point{245, 145})) << "device motion moves it at once";

  select(std::string(kCircleHighlight.tray_item));
  EXPECT_EQ(circle().logical_position_, (Point{271, 171}));

  select(std::string(kCursorRing.tray_item));
  desktop.move_pointer({600, 600});
  desktop.advance(1s);
  EXPECT_EQ(ring().logical_position_, (Point{245, 145})) << "off: the window stays";
  EXPECT_EQ(circle().logical_position_, (Point{571, 571}));
}

TEST_F(Highlights, RestsWhileThePointerRestsAndNeverMovesFasterThanACycle) {
  desktop.pointer = Point{100, 100};
  select(std::string(kCursorRing.tray_item));
  // Moves at 100 a second: at most one window move per 16 ms cycle, and the last one lands.
  const auto moves_before = std::count(ring().calls_.begin(), ring().calls_.end(), "move");
  for (int i = 1; i <= 100; ++i) {
    desktop.move_pointer({100 + i, 100});
    desktop.advance(10ms);
  }
  desktop.advance(50ms);
  const auto moves = std::count(ring().calls_.begin(), ring().calls_.end(), "move") - moves_before;
  EXPECT_LE(moves, 1000 / 16 + 2);
  EXPECT_GE(moves, 40);
  EXPECT_EQ(ring().logical_position_, (Point{145, 45}));

  // At rest: a slow look for a warped pointer, no 16 ms cycle and no move.
  const int queries = desktop.pointer_queries_;
  desktop.advance(10s);
  EXPECT_LE(desktop.pointer_queries_ - queries, 10'000 / kRestingPoll.count() + 1);
  EXPECT_EQ(ring().logical_position_, (Point{145, 45}));

  // A program warping the pointer reports no motion; the slow look still finds it.
  desktop.move_pointer({900, 700}, false);
  desktop.advance(kRestingPoll);
  EXPECT_EQ(ring().logical_position_, (Point{845, 645}));
}

TEST_F(Highlights, WithoutMotionReportsItPollsEveryCycle) {
  desktop.motion_watch_error = "no XInput";
  const auto timers = desktop.active_timers();
  select(std::string(kCursorRing.tray_item));
  desktop.move_pointer({500, 500}, false);
  desktop.advance(kFollowCycle);
  EXPECT_EQ(ring().logical_position_, (Point{445, 445}));
  // An unavailable pointer skips the cycle; the window stays.
  desktop.pointer = platform::fail("no pointer");
  desktop.advance(100ms);
  EXPECT_EQ(ring().logical_position_, (Point{445, 445}));
  select(std::string(kCursorRing.tray_item));
  EXPECT_EQ(desktop.active_timers(), timers);
}

TEST_F(Highlights, ColourScriptReachesAHiddenWindowAndKeepsItHidden) {
  EXPECT_EQ(call("set_cursor_circle_highlight_color", {{"color", "#123456"}}), json(nullptr));
  EXPECT_FALSE(circle().visible_);
  EXPECT_FALSE(circle_state().enabled());
}

}  // namespace
}  // namespace inkveil

// The overlay on a desktop of several monitors: which one it covers, the next-monitor cycle,
// monitor changes, the highlights and the toast across monitors, and pass-through.
#include <gtest/gtest.h>

#include "core/monitor_choice.h"
#include "highlights/highlight_kind.h"
#include "tests/unit/app_fixture.h"
#include "tray/timer_toast.h"
#include "tray/tray_menu.h"

namespace inkveil {
namespace {

using platform::KeyEvent;
using platform::Monitor;
using platform::Point;
using platform::ScreenRect;
using testing::emitted;
using testing::json;
using testing::StartedApp;
using namespace std::chrono_literals;

Monitor screen(std::string name, ScreenRect geometry, bool primary = false, int scale = 1) {
  return {std::move(name),
          geometry,
          {geometry.x, geometry.y + 30, geometry.width, geometry.height - 30},
          scale,
          primary};
}

// Laptop in the middle and primary, a projector left of it, a tall screen above and right: two
// negative origins, three sizes, a gap below the left one.
const std::vector<Monitor> kThree{
    screen("eDP-1", {0, 0, 1920, 1080}, true),
    screen("HDMI-1", {-1280, 0, 1280, 800}),
    screen("DP-1", {1920, -1440, 2560, 1440}),
};
// The layout of the issue: 1920×1080 at 0,0 and 1280×800 at 1920,0.
const std::vector<Monitor> kTwo{
    screen("DUMMY0", {0, 0, 1920, 1080}, true),
    screen("DUMMY1", {1920, 0, 1280, 800}),
};

TEST(MonitorChoice, ThePointersMonitorOrElseTheNearest) {
  struct Case {
    Point pointer;
    const char* monitor;
  };
  const Case cases[] = {
      {{0, 0}, "eDP-1"},          {{1919, 1079}, "eDP-1"}, {{-1, 0}, "HDMI-1"},
      {{-1280, 799}, "HDMI-1"},   {{1920, -1}, "DP-1"},    {{4479, -1440}, "DP-1"},
      {{1920, 0}, "eDP-1"},        // beside DP-1's bottom-left corner, nearer the laptop
      {{-640, 900}, "HDMI-1"},     // in the gap under the projector: 100 px below it
      {{-10, 1000}, "eDP-1"},      // under the projector's corner, 10 px left of the laptop
      {{-5000, -5000}, "HDMI-1"},  // far off, the nearest corner wins
  };
  for (const auto& [pointer, name] : cases) {
    const auto* monitor = monitor_at(kThree, pointer);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->name, name) << pointer.x << "," << pointer.y;
  }
  EXPECT_EQ(monitor_at({}, {0, 0}), nullptr);
}

TEST(MonitorChoice, PrimarySameAndNext) {
  EXPECT_EQ(primary_monitor(kThree)->name, "eDP-1");
  auto unmarked = kThree;
  unmarked[0].primary = false;
  EXPECT_EQ(primary_monitor(unmarked)->name, "eDP-1") << "the first when none is primary";
  EXPECT_EQ(primary_monitor({}), nullptr);

  // The cycle follows the display's order and wraps around.
  EXPECT_EQ(monitor_after(kThree, kThree[0])->name, "HDMI-1");
  EXPECT_EQ(monitor_after(kThree, kThree[1])->name, "DP-1");
  EXPECT_EQ(monitor_after(kThree, kThree[2])->name, "eDP-1");
  EXPECT_EQ(monitor_after({kThree[1]}, kThree[1])->name, "HDMI-1") << "one monitor: itself";
  EXPECT_EQ(monitor_after(kTwo, kThree[2])->name, "DUMMY0") << "gone: the first";

  // By name, whatever its new geometry; nameless ones by their geometry.
  auto resized = kThree;
  resized[1].geometry = {-1920, 0, 1920, 1200};
  EXPECT_EQ(same_monitor(resized, kThree[1])->geometry, (ScreenRect{-1920, 0, 1920, 1200}));
  const Monitor nameless = screen("", {0, 0, 800, 600});
  EXPECT_NE(same_monitor({nameless}, nameless), nullptr);
  EXPECT_EQ(same_monitor({screen("", {0, 0, 1024, 768})}, nameless), nullptr);
}

class Monitors : public StartedApp {
 protected:
  void SetUp() override {
    desktop.monitor_list = kThree;
    desktop.pointer = Point{-100, 100};  // on the projector at start
    StartedApp::SetUp();
    app.state().events.subscribe("main", kPassThroughEvent);
  }
  OverlayWindow& control() { return app.state().overlay; }
  void press(const char* key) {
    desktop.advance(1s);  // past the debounce of the previous press
    desktop.press(std::string("<Control><Shift>") + key);
  }
  void show_with_pointer_at(Point pointer) {
    if (overlay.visible_) press("d");
    desktop.pointer = pointer;
    press("d");
  }
};

TEST_F(Monitors, ShowingCoversThePointersMonitor) {
  struct Case {
    Point pointer;
    std::size_t monitor;
  };
  for (const auto& [pointer, index] :
       {Case{{500, 500}, 0}, Case{{-200, 700}, 1}, Case{{3000, -20}, 2}, Case{{-640, 900}, 1}}) {
    show_with_pointer_at(pointer);
    EXPECT_TRUE(overlay.visible_ && overlay.focused_);
    EXPECT_EQ(overlay.covered_, kThree[index].geometry) << pointer.x << "," << pointer.y;
    EXPECT_EQ(control().monitor()->name, kThree[index].name);
  }
}

TEST_F(Monitors, EveryWayOfShowingTakesThePointersMonitor) {
  const std::function<void()> ways[] = {
      [&] { ASSERT_TRUE(call("toggle_window_visibility")); },
      [&] { select(std::string(kToggleId)); },
      [&] { select(std::string(kSettingsId)); },
      [&] { ASSERT_TRUE(perform({.name = "toggle", .minutes = std::nullopt}, false)); },
      [&] { control().show_and_focus(); },  // a second start
  };
  for (const auto& show : ways) {
    ASSERT_TRUE(control().toggle());  // hidden
    ASSERT_FALSE(overlay.visible_);
    desktop.pointer = Point{-100, 100};
    show();
    EXPECT_TRUE(overlay.visible_);
    EXPECT_EQ(overlay.covered_, kThree[1].geometry);
    desktop.pointer = Point{100, 100};
    ASSERT_TRUE(control().toggle());
    ASSERT_TRUE(control().toggle());
    ASSERT_EQ(overlay.covered_, kThree[0].geometry);
  }
  // A visible overlay brought forward stays where it is.
  desktop.pointer = Point{2000, -100};
  control().show_and_focus();
  EXPECT_EQ(overlay.covered_, kThree[0].geometry);
}

TEST_F(Monitors, StartsOnThePointersMonitorAndWatchesForChanges) {
  EXPECT_EQ(overlay.covered_, kThree[1].geometry);
  EXPECT_EQ(desktop.monitor_watches(), 1u);
}

TEST_F(Monitors, TheIssuesTwoMonitorLayout) {
  desktop.change_monitors(kTwo);
  EXPECT_EQ(overlay.covered_, kTwo[0].geometry) << "the projector's monitor is gone";
  show_with_pointer_at({2500, 300});
  EXPECT_EQ(overlay.covered_, (ScreenRect{1920, 0, 1280, 800}));
  press("m");
  EXPECT_EQ(overlay.covered_, (ScreenRect{0, 0, 1920, 1080}));
}

TEST_F(Monitors, NextMonitorCyclesTheShownOverlayAndLeavesAHiddenOneAlone) {
  show_with_pointer_at({-5, 5});
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    press("m");
    visited.push_back(control().monitor()->name);
    EXPECT_EQ(overlay.covered_, control().monitor()->geometry);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"DP-1", "eDP-1", "HDMI-1", "DP-1"}));
  EXPECT_TRUE(overlay.focused_) << "moving keeps the keyboard";

  desktop.press("<Control><Shift>m", KeyEvent::repeat);
  EXPECT_EQ(control().monitor()->name, "DP-1") << "a held combination moves once";

  press("d");
  overlay.calls_.clear();
  press("m");
  select(std::string(kNextMonitorId));
  EXPECT_TRUE(call("move_to_next_monitor"));
  EXPECT_TRUE(std::ranges::find(overlay.calls_, "cover") == overlay.calls_.end());
  EXPECT_FALSE(overlay.visible_);
  EXPECT_EQ(control().monitor()->name, "DP-1");

  // The tray item and the page's command move it like the key.
  press("d");
  select(std::string(kNextMonitorId));
  ASSERT_TRUE(call("move_to_next_monitor"));
  EXPECT_NE(control().monitor()->name, "DP-1");
}

TEST_F(Monitors, AChangeReFitsTheOverlayOrMovesItToThePrimary) {
  show_with_pointer_at({-100, 100});
  ASSERT_EQ(control().monitor()->name, "HDMI-1");

  // Another monitor added: nothing to do for this one.
  overlay.calls_.clear();
  auto four = kThree;
  four.push_back(screen("DP-2", {4480, 0, 1024, 768}));
  desktop.change_monitors(four);
  EXPECT_TRUE(std::ranges::find(overlay.calls_, "cover") == overlay.calls_.end());

  // Its own monitor resized (a new mode) and rescaled: it re-fits.
  four[1].geometry = {-1920, 0, 1920, 1080};
  four[1].scale = 2;
  desktop.change_monitors(four);
  EXPECT_EQ(overlay.covered_, (ScreenRect{-1920, 0, 1920, 1080}));

  // Its own monitor gone: the primary.
  four.erase(four.begin() + 1);
  desktop.change_monitors(four);
  EXPECT_EQ(overlay.covered_, kThree[0].geometry);
  EXPECT_EQ(control().monitor()->name, "eDP-1");
  EXPECT_TRUE(overlay.visible_);

  // Every monitor gone for a moment: the window stays as it was.
  overlay.calls_.clear();
  desktop.change_monitors({});
  EXPECT_TRUE(overlay.calls_.empty());
}

TEST_F(Monitors, HighlightsStayCentredOnThePointerOnEveryMonitor) {
  struct Case {
    Point pointer;
    int scale;
    Point ring;
    Point disc;
  };
  const Case cases[] = {
      {{960, 540}, 1, {905, 485}, {931, 511}},     {{-640, 400}, 1, {-695, 345}, {-669, 371}},
      {{-1280, 0}, 1, {-1335, -55}, {-1309, -29}}, {{3200, -720}, 1, {3145, -775}, {3171, -749}},
      {{-640, 400}, 2, {-375, 145}, {-349, 171}},  {{3200, -720}, 2, {1545, -415}, {1571, -389}},
  };
  ASSERT_TRUE(call("toggle_cursor_highlight"));
  ASSERT_TRUE(call("toggle_cursor_circle_highlight"));
  for (const auto& c : cases) {
    auto& ring = *desktop.window(kCursorRing.label);
    auto& disc = *desktop.window(kCircleHighlight.label);
    ring.scale_ = disc.scale_ = c.scale;
    desktop.move_pointer(c.pointer);
    desktop.advance(kFollowCycle);
    EXPECT_EQ(ring.logical_position_, c.ring)
        << c.pointer.x << "," << c.pointer.y << " @" << c.scale;
    EXPECT_EQ(disc.logical_position_, c.disc)
        << c.pointer.x << "," << c.pointer.y << " @" << c.scale;
  }
}

TEST_F(Monitors, TheToastOpensOnThePointersMonitor) {
  // Bottom right of each work area (30 px of panel at the top), 48 px above its bottom edge.
  const std::pair<Point, std::pair<int, int>> cases[] = {
      {{100, 100}, {1920 - 320 - 12, 1080 - 200 - 48}},
      {{-100, 100}, {-320 - 12, 800 - 200 - 48}},
      {{2000, -100}, {4480 - 320 - 12, 0 - 200 - 48}},
  };
  for (const auto& [pointer, spot] : cases) {
    desktop.pointer = pointer;
    show_timer_toast({desktop, app.state().events, app.state().tray});
    EXPECT_EQ(toast->position_, spot) << pointer.x << "," << pointer.y;
  }
  // A monitor narrower than the toast keeps it on that monitor.
  EXPECT_EQ(toast_position_in_work_area({-300, 0, 300, 600}, 1), (ToastPosition{-300, 352}));
}

TEST_F(Monitors, PassThroughKeepsTheDrawingAndHandsInputToTheDesktop) {
  show_with_pointer_at({100, 100});
  take_events();
  press("g");
  EXPECT_TRUE(overlay.visible_) << "the drawing stays";
  EXPECT_EQ(overlay.ignore_mouse_, true);
  EXPECT_FALSE(overlay.accepts_focus_);
  EXPECT_FALSE(overlay.focused_);
  EXPECT_TRUE(control().passing_through());
  EXPECT_EQ(take_events(),
            std::vector<std::string>{emitted(kPassThroughEvent, json{{"active", true}})});

  press("g");
  EXPECT_EQ(overlay.ignore_mouse_, false);
  EXPECT_TRUE(overlay.accepts_focus_ && overlay.focused_) << "back to drawing with the keys";
  EXPECT_EQ(take_events(),
            std::vector<std::string>{emitted(kPassThroughEvent, json{{"active", false}})});

  // The tray item and the page's command do the same.
  select(std::string(kPassThroughId));
  EXPECT_TRUE(control().passing_through());
  ASSERT_TRUE(call("toggle_pass_through"));
  EXPECT_FALSE(control().passing_through());
}

TEST_F(Monitors, HidingEndsPassThroughAndShowingComesBackForDrawing) {
  show_with_pointer_at({100, 100});
  press("g");
  take_events();
  press("d");
  EXPECT_FALSE(overlay.visible_);
  EXPECT_FALSE(control().passing_through());
  EXPECT_EQ(overlay.ignore_mouse_, false);
  EXPECT_EQ(take_events(),
            std::vector<std::string>{emitted(kPassThroughEvent, json{{"active", false}})});
  desktop.pointer = Point{-100, 100};
  press("d");
  EXPECT_TRUE(overlay.visible_ && overlay.focused_);
  EXPECT_EQ(overlay.covered_, kThree[1].geometry);

  // Bringing the overlay forward (the reference, a tray item) also ends pass-through.
  press("g");
  press("slash");
  EXPECT_FALSE(control().passing_through());
  EXPECT_TRUE(overlay.focused_);
}

TEST_F(Monitors, PassThroughOnAHiddenOverlayShowsItWithoutTakingInput) {
  press("d");
  ASSERT_FALSE(overlay.visible_);
  desktop.pointer = Point{3000, -700};
  overlay.calls_.clear();
  press("g");
  EXPECT_TRUE(overlay.visible_);
  EXPECT_FALSE(overlay.focused_);
  EXPECT_EQ(overlay.covered_, kThree[2].geometry);
  // Input is off before the window maps, so showing takes neither a click nor the keyboard.
  std::erase(overlay.calls_, "evaluate");  // the page hears of it
  EXPECT_EQ(overlay.calls_,
            (std::vector<std::string>{"cover", "ignore_mouse", "accept_focus", "show"}));
}

TEST_F(Monitors, AFailedPassThroughLeavesTheOverlayForDrawing) {
  overlay.failures["accept_focus"] = "no window";
  EXPECT_EQ(call("toggle_pass_through").error(), "no window");
  EXPECT_EQ(overlay.ignore_mouse_, false) << "clicks are taken again";
  EXPECT_FALSE(control().passing_through());
  EXPECT_TRUE(take_events().empty());
  overlay.failures = {{"ignore_mouse", "no window"}};
  EXPECT_EQ(call("toggle_pass_through").error(), "no window");
  EXPECT_FALSE(control().passing_through());
  desktop.close_window("main");
  EXPECT_EQ(call("toggle_pass_through").error(), "Window not found");
  EXPECT_EQ(call("move_to_next_monitor").error(), "Window not found");
}

}  // namespace
}  // namespace inkveil

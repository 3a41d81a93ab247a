/*
 * Checks the tray menu first as the plain list tray_menu_description() returns, then as the live
 * menu of a started app. The live tests pick items with select(), move time, windows and monitors
 * through the fake desktop, and read the outcome from the menu, the tray title, the overlay's
 * recorded calls or the desktop's journal. Steps within a test build on the state the previous
 * step left, so they can't be reordered freely.
 */
#include "tray/tray_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::emitted;
using testing::StartedApp;

TEST(TrayMenu, DescribesEveryItemInOrderInItsIdleState) {
  struct Row {
    std::string id, label, accelerator;
    bool enabled;
  };
  // An empty id marks a separator row; the loop derives the expected separator flag from that
  // instead of a column of its own.
  const Row expected[] = {
      {"start_timer", "Start Timer", "", true},
      {"timer_pause", "Pause Timer", "", false},
      {"timer_reset", "Reset Timer", "", false},
      {"", "", "", true},
      {"cursor_highlight_toggle", "Show Cursor Highlight", "Ctrl+Shift+C", true},
      {"", "", "", true},
      {"cursor_circle_toggle", "Show Circle Highlight", "Ctrl+Shift+X", true},
      {"", "", "", true},
      {"pointer_mode", "Pointer Mode: Off", "Ctrl+Shift+L", true},
      {"", "", "", true},
      {"toggle", "Show/Hide", "Ctrl+Shift+D", true},
      {"pass_through", "Pass Clicks Through", "Ctrl+Shift+G", true},
      {"next_monitor", "Move to Next Monitor", "Ctrl+Shift+M", true},
      {"shortcuts", "Show Shortcuts", "Ctrl+Shift+/", true},
      {"instruction", "Show Instruction", "", true},
      {"settings", "Settings", "", true},
      {"quit", "Quit", "", true},
  };
  const auto menu = tray_menu_description();
  // Stops here on a length mismatch, because the loop uses the menu's indices on expected and a
  // longer menu would read past its end.
  ASSERT_EQ(menu.size(), std::size(expected));
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].separator, expected[i].id.empty()) << i;
    EXPECT_EQ(menu[i].id, expected[i].id) << i;
    EXPECT_EQ(menu[i].label, expected[i].label) << i;
    EXPECT_EQ(menu[i].accelerator, expected[i].accelerator) << i;
    EXPECT_EQ(menu[i].enabled, expected[i].enabled) << i;
    EXPECT_EQ(menu[i].checkable, menu[i].id == "pass_through") << i;
    EXPECT_FALSE(menu[i].checked) << i;
    if (i > 0) {
      EXPECT_TRUE(menu[i].submenu.empty()) << i;
    }
  }

  // The third value is the label's minutes in seconds: 25 minutes is 25 * 60 = 1500.
  const std::tuple<const char*, const char*, std::int64_t> presets[] = {
      {"timer_test_1m", "1 minute", 60}, {"timer_5", "5 minutes", 300},
      {"timer_10", "10 minutes", 600},   {"timer_15", "15 minutes", 900},
      {"timer_25", "25 minutes", 1500},  {"timer_45", "45 minutes", 2700},
      {"timer_60", "60 minutes", 3600},
  };
  ASSERT_EQ(menu[0].submenu.size(), std::size(presets));
  for (std::size_t i = 0; i < std::size(presets); ++i) {
    const auto& [id, label, seconds] = presets[i];
    EXPECT_EQ(menu[0].submenu[i].id, id);
    EXPECT_EQ(menu[0].submenu[i].label, label);
    EXPECT_TRUE(menu[0].submenu[i].enabled && menu[0].submenu[i].accelerator.empty());
    EXPECT_EQ(timer_menu_seconds(id), seconds);
  }
  // Ids that start no countdown, the submenu's own parent among them. The trailing space in the
  // last one shows that the whole id has to match, not just its beginning.
  for (const char* other : {"start_timer", "timer_pause", "quit", "", "timer_5 "}) {
    EXPECT_EQ(timer_menu_seconds(other), std::nullopt) << other;
  }
}

using TrayMenuDispatch = StartedApp;

TEST_F(TrayMenuDispatch, TimerItemsFollowTheCountdownStates) {
  // Title, "Start Timer" enabled, Pause enabled and text, Reset enabled.
  struct Expect {
    std::optional<std::string> title;
    bool start, pause;
    std::string pause_text;
    bool reset;
  };
  // The presets are expected to be enabled exactly when their parent is, so the single start flag
  // covers both.
  const auto check = [&](const Expect& e, const std::string& step) {
    EXPECT_EQ(tray().title_, e.title) << step;
    EXPECT_EQ(menu().item("start_timer").enabled, e.start) << step;
    for (const auto id : timer_menu_ids()) {
      EXPECT_EQ(menu().item(std::string(id)).enabled, e.start) << step << " " << id;
    }
    EXPECT_EQ(menu().item("timer_pause").enabled, e.pause) << step;
    EXPECT_EQ(menu().item("timer_pause").text, e.pause_text) << step;
    EXPECT_EQ(menu().item("timer_reset").enabled, e.reset) << step;
  };
  const Expect idle{std::nullopt, true, false, "Pause Timer", false};
  check(idle, "start-up");

  select("timer_pause");
  EXPECT_TRUE(desktop.journal().empty()) << "Pause while idle does nothing";

  EXPECT_FALSE(desktop.window("timer-toast")->page_loaded_);
  select("timer_5");
  check({"05:00", false, true, "Pause Timer", true}, "5 minutes");
  EXPECT_TRUE(desktop.window("timer-toast")->page_loaded_) << "the toast listens before the end";
  // One second off 05:00 leaves 04:59, the value the pause then has to hold through five more
  // seconds.
  desktop.advance(1s);
  select("timer_pause");
  check({"04:59", false, true, "Resume Timer", true}, "paused");
  desktop.advance(5s);
  EXPECT_EQ(tray().title_, "04:59") << "a paused countdown stands still";

  desktop.clear_journal();
  select("timer_reset");
  check(idle, "reset from paused");
  const auto& journal = desktop.journal();
  // Compares the last two entries, so the reset may log other things before them; the iterator
  // arithmetic needs at least two entries to be there.
  EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
            (std::vector<std::string>{"tray title ", "tray remove_title"}))
      << "the title is cleared in two steps";

  select("timer_60");
  check({"60:00", false, true, "Pause Timer", true}, "60 minutes");
  select("timer_reset");
  select("timer_test_1m");
  check({"01:00", false, true, "Pause Timer", true}, "1 minute");
  // One second more than the preset, so the result does not hang on what happens at exactly zero.
  desktop.advance(61s);
  check(idle, "ended");
}

TEST_F(TrayMenuDispatch, OverlayItemsShowTheOverlayBeforeTheirEvent) {
  const std::pair<const char*, const char*> items[] = {
      {"settings", "show-settings"},
      {"shortcuts", "show-shortcuts"},
      {"instruction", "show-tutorial"},
  };
  for (const auto& [id, event] : items) {
    // Back to hidden and unfocused, so the item itself has to bring the overlay up; otherwise the
    // previous round would have left it visible.
    overlay.visible_ = overlay.focused_ = false;
    overlay.calls_.clear();
    select(id);
    EXPECT_EQ(overlay.calls_, (std::vector<std::string>{"show", "focus", "evaluate"})) << id;
    EXPECT_EQ(take_events(), std::vector<std::string>{emitted(event)}) << id;
  }

  // The loop left the overlay visible, so the first toggle hides it and the second brings it back
  // with focus.
  select("toggle");
  EXPECT_FALSE(overlay.visible_);
  select("toggle");
  EXPECT_TRUE(overlay.visible_ && overlay.focused_);

  // The toast window outlives the closing of main, so a growing script count there would reveal an
  // event sent although the overlay is gone.
  const auto delivered = toast->scripts_.size();
  desktop.close_window("main");
  for (const char* id : {"settings", "shortcuts", "instruction", "toggle", "no_such_item",
                         "cursor_highlight_toggle"}) {
    select(id);
  }
  EXPECT_EQ(toast->scripts_.size(), delivered) << "no overlay, no event";
}

TEST_F(TrayMenuDispatch, PassThroughCheckFollowsEveryWayOfChangingIt) {
  // Each way of switching pass-through: the tray item, the global shortcut, the page's button,
  // and showing the overlay for drawing (which ends it).
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"tray", [&] { select("pass_through"); }},
      {"shortcut",
       [&] {
         desktop.advance(1s);  // past the previous press's debounce
         desktop.press("<Control><Shift>g");
       }},
      {"page", [&] { ASSERT_TRUE(call("toggle_pass_through")); }},
  };
  EXPECT_FALSE(menu().item("pass_through").checked) << "start-up";
  // Switching on and off again through the same way returns to the unchecked state, which the next
  // way needs as its start.
  for (const auto& [way, toggle] : ways) {
    toggle();
    EXPECT_TRUE(app.state().overlay.passing_through()) << way;
    EXPECT_TRUE(menu().item("pass_through").checked) << way << " on";
    toggle();
    EXPECT_FALSE(app.state().overlay.passing_through()) << way;
    EXPECT_FALSE(menu().item("pass_through").checked) << way << " off";
  }
  select("pass_through");
  select("settings");  // brings the overlay forward for drawing
  EXPECT_FALSE(menu().item("pass_through").checked) << "shown for drawing";

  // A refused change leaves the mark as it is, whatever the menu did to it.
  desktop.close_window("main");
  (void)menu().set_checked("pass_through", true);
  // The mark was set by hand just above while nothing passes through; with main closed the
  // selection has to put it back to unchecked.
  select("pass_through");
  EXPECT_FALSE(menu().item("pass_through").checked) << "no overlay";
}

TEST_F(TrayMenuDispatch, NextMonitorIsEnabledOnlyWhileThereIsAnotherMonitor) {
  const auto screen = [](const char* name, platform::ScreenRect geometry) {
    return platform::Monitor{.name = name, .geometry = geometry, .work_area = geometry};
  };
  const auto one = screen("eDP-1", {0, 0, 1920, 1080});
  const auto two = screen("HDMI-1", {1920, 0, 1280, 800});
  // Steps run on from one another: gaining a second monitor, losing the first one, having none at
  // all, then going straight from none to two.
  const std::pair<std::vector<platform::Monitor>, bool> steps[] = {
      {{one}, false}, {{one, two}, true}, {{two}, false}, {{}, false}, {{two, one}, true},
  };
  EXPECT_FALSE(menu().item("next_monitor").enabled) << "started without a second monitor";
  for (const auto& [monitors, enabled] : steps) {
    desktop.change_monitors(monitors);
    EXPECT_EQ(menu().item("next_monitor").enabled, enabled) << monitors.size() << " monitors";
  }
}

TEST_F(TrayMenuDispatch, OtherModulesActOnTheirOwnItems) {
  int toggles = 0;
  app.state().tray_menu_actions.more["cursor_highlight_toggle"] = [&] { ++toggles; };
  select("cursor_highlight_toggle");
  // No action was added for this item here, so the count staying at 1 shows that selecting it does
  // not run the highlight's action.
  select("cursor_circle_toggle");
  EXPECT_EQ(toggles, 1);
}

}  // namespace
}  // namespace inkveil

/*
 * Checks what the end of a countdown sets off: a sound or, failing that, bells, then the toast's
 * place on the screen and the events for the pages, and how hiding the toast ends the alert. The
 * fixture mostly ends a countdown directly on the running app's state, so few tests need the
 * clock. The placement tests work on plain rectangles: they convert the toast's spot to logical
 * pixels and compare it with the overlay's controls and the notification bubbles.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/gtk/notification_corner.h"
#include "tests/unit/app_fixture.h"
#include "tray/countdown.h"
#include "tray/timer_sound.h"
#include "tray/timer_toast.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::emitted;
using testing::json;
using testing::StartedApp;

class TimerAlerts : public StartedApp {
 protected:
  // Goes straight to the end of a countdown, so no timer has to be started first.
  void finish() { finish_countdown({desktop, app.state().events, app.state().tray}); }
  TimerSoundState& sound() { return app.state().tray.sound; }
  // The index counts players in the order they were started; one that was never started makes at()
  // throw and fails the test.
  bool playing(std::size_t index) const { return !desktop.spawned_.at(index)->ended; }
};

TEST_F(TimerAlerts, PlaysTheFirstSoundFileThatExistsAsAnArgumentOfTheLoop) {
  // The path is handed to sh as an argument; quotes or $(…) in it are never read as shell text.
  write_sound("bell.oga");
  finish();
  ASSERT_EQ(desktop.spawned_.size(), 1u);
  // After -c and the script, sh takes the next argument as $0 and the one after it as $1, so the
  // loop runs the player in $0 on the file in $1, six times.
  EXPECT_EQ(
      desktop.spawned_[0]->argv,
      (std::vector<std::string>{
          "/bin/sh", "-c", R"(for i in 1 2 3 4 5 6; do "$0" "$1" 2>/dev/null; sleep 0.4; done)",
          "/usr/bin/paplay", (sounds.path() / "complete.oga").string()}));

  std::filesystem::remove(sounds.path() / "complete.oga");
  const auto odd = sounds.path() / "it's $(reboot) \"x\".oga";
  write_sound(odd.filename().string());
  // Put ahead of "bell.oga", so that with "complete.oga" removed this is the first file that
  // exists.
  sound().sources.files.insert(sound().sources.files.begin() + 1, odd);
  finish();
  EXPECT_EQ(desktop.spawned_.at(1)->argv.at(4), odd.string());
  // The script is the same for both files, which shows that the odd name did not get into the
  // shell text.
  EXPECT_EQ(desktop.spawned_[1]->argv.at(2), desktop.spawned_[0]->argv.at(2));
}

TEST_F(TimerAlerts, ANewFinishKillsThePreviousPlayerFirst) {
  finish();
  // Leaves only the second finish in the journal, so the search below cannot hit the first one's
  // spawn.
  desktop.clear_journal();
  finish();
  ASSERT_EQ(desktop.spawned_.size(), 2u);
  EXPECT_TRUE(desktop.spawned_[0]->killed);
  const auto& journal = desktop.journal();
  // If the kill were missing, find would give the end of the journal, which is never less than the
  // spawn's place, so the check would fail.
  EXPECT_LT(std::ranges::find(journal, "kill /bin/sh"), std::ranges::find(journal, "spawn /bin/sh"))
      << "killed before the new one starts";
  EXPECT_TRUE(playing(1));

  desktop.spawned_[1]->ended = true;  // it ran to its end; killing it fails, silently
  finish();
  EXPECT_TRUE(playing(2));
  EXPECT_NE(sound().player, nullptr);
}

TEST_F(TimerAlerts, WithoutAFileOrPlayerTheBellRingsSixTimesUnstoppably) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no sound file", [&] { std::filesystem::remove(sounds.path() / "complete.oga"); }},
      {"no player", [&] { desktop.programs.clear(); }},
      {"player cannot start", [&] { desktop.spawn_error = "No such file or directory"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    desktop.beeps_ = 0;
    finish();
    EXPECT_EQ(desktop.beeps_, 1) << "the first bell at once";
    EXPECT_EQ(sound().player, nullptr);
    desktop.advance(399ms);
    EXPECT_EQ(desktop.beeps_, 1);
    ASSERT_TRUE(call("hide_timer_toast"));  // does not stop the bells
    desktop.advance(1ms);
    EXPECT_EQ(desktop.beeps_, 2);
    // The bells ring at 0, 400, 800, 1200, 1600 and 2000 ms. Five more seconds would leave ample
    // room for a seventh.
    desktop.advance(5s);
    EXPECT_EQ(desktop.beeps_, 6) << "0.4 s apart, six in all";
  }
}

TEST(ToastPlacement, SitsUnderTheTrayIconWhenTheTraySaysWhereItIs) {
  // The toast is 320 wide and centred below the icon with a gap of 12: 1000 + 44/2 - 160 = 862 and
  // 0 + 24 + 12 = 36. In the third row 45/2 counts as 22, giving 863; in the last the width counts
  // as 0, and -60 and -28 both become 0.
  const std::pair<platform::ScreenRect, ToastPosition> under_icon[] = {
      {{1000, 0, 44, 24}, {862, 36}},
      {{10, 0, 44, 24}, {0, 36}},     // left edge clamps to 0
      {{1001, 5, 45, 0}, {863, 17}},  // halving rounds toward zero
      {{100, -50, -4, 10}, {0, 0}},   // a negative size counts as 0, negatives clamp
  };
  for (const auto& [icon, spot] : under_icon) {
    EXPECT_EQ(toast_position_under_tray(icon), spot) << icon.x << "," << icon.y;
  }
}

TEST(ToastPlacement, NotificationServersAreKnownByName) {
  // The word "Daemon" alone decides nothing, as the last row shows. An empty or unfamiliar name
  // gives unknown, not a guess.
  const std::pair<const char*, NotificationCorner> servers[] = {
      {"dunst", NotificationCorner::top_right},
      {"Xfce Notify Daemon", NotificationCorner::top_right},
      {"gnome-shell", NotificationCorner::top_centre},
      {"Plasma", NotificationCorner::bottom_right},
      {"", NotificationCorner::unknown},
      {"Some Other Daemon", NotificationCorner::unknown},
  };
  for (const auto& [name, corner] : servers) {
    EXPECT_EQ(gtk::notification_corner_of(name), corner) << name;
  }
}

// A rectangle in logical pixels of the overlay, which covers the work area.
struct Box {
  int left, top, right, bottom;
  bool overlaps(const Box& other) const {
    // The comparisons are strict, so boxes that merely touch do not overlap: one ending at x = 10
    // and one starting there are apart.
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Where the overlay's own controls are on a work area w × h (logical pixels), as the page lays
// them out: the sidebar button, the properties button and panel (as tall as the window allows,
// with the export menu beside them), the row of top buttons right of the centre, the
// pass-through badge.
std::vector<std::pair<const char*, Box>> overlay_controls(int w, int h) {
  // On 1920 × 1080 the badge covers 1664 to 1904 across and 1039 to 1064 down. A toast at (1588,
  // 832) ends at y = 1032 and so clears it by 7 pixels.
  return {{"sidebar button", {20, 20, 65, 65}},
          {"properties panel", {20, 70, 260, h - 20}},
          {"top buttons", {w / 2 + 285, 15, w / 2 + 555, 60}},
          {"pass-through badge", {w - 16 - 240, h - 41, w - 16, h - 16}}};
}

// Where the notification server shows its bubbles, 400 × 160 logical pixels at most.
std::optional<Box> bubbles(NotificationCorner corner, int w, int h) {
  switch (corner) {
    case NotificationCorner::top_right:
      // 410 and 170 are the bubble's 400 × 160 with 10 pixels added for its distance from the
      // screen's edges.
      return Box{w - 410, 0, w, 170};
    case NotificationCorner::top_centre:
      return Box{w / 2 - 200, 0, w / 2 + 200, 170};
    case NotificationCorner::bottom_right:
      return Box{w - 410, h - 170, w, h};
    case NotificationCorner::unknown:
      return std::nullopt;
  }
  return std::nullopt;
}

TEST(ToastPlacement, CoversNoneOfTheOverlaysControlsNorTheNotificationsOnAnyMonitor) {
  struct Monitor {
    platform::ScreenRect work_area;  // physical pixels
    int scale;
  };
  // The list covers a work area that starts below a panel, monitors right and left of the first
  // (the latter with a negative x), small screens, and scale 2, where 3840 × 2160 is 1920 × 1080
  // logical pixels.
  const Monitor monitors[] = {
      {{0, 0, 1920, 1080}, 1},    {{0, 27, 1920, 1053}, 1}, {{1920, 0, 1280, 800}, 1},
      {{-1366, 0, 1366, 768}, 1}, {{0, 0, 1024, 768}, 1},   {{0, 0, 800, 600}, 1},
      {{1920, 0, 3840, 2160}, 2}, {{0, 0, 2560, 1600}, 2},
  };
  for (const auto& [area, scale] : monitors) {
    const int w = area.width / scale;
    const int h = area.height / scale;
    for (const auto corner : {NotificationCorner::unknown, NotificationCorner::top_right,
                              NotificationCorner::top_centre, NotificationCorner::bottom_right}) {
      SCOPED_TRACE(::testing::Message()
                   << area.x << "," << area.y << " " << area.width << "x" << area.height << " @"
                   << scale << " notifications " << static_cast<int>(corner));
      const auto spot = toast_position_in_work_area(area, scale, corner);
      // The toast's offset has to be a whole number of logical pixels, or the division below would
      // round and hide a small overlap.
      ASSERT_EQ((spot.x - area.x) % scale, 0);
      // Subtracting the area's origin makes the spot relative to its monitor, as the control boxes
      // are.
      const int x = (spot.x - area.x) / scale;
      const int y = (spot.y - area.y) / scale;
      const Box toast{x, y, x + kTimerToastWidth, y + kTimerToastHeight};
      EXPECT_TRUE(toast.left >= 0 && toast.top >= 0 && toast.right <= w && toast.bottom <= h)
          << "inside the work area: " << x << "," << y;
      for (const auto& [name, control] : overlay_controls(w, h)) {
        EXPECT_FALSE(toast.overlaps(control)) << name << " covered: " << x << "," << y;
      }
      // An unknown server has no bubble box, so only the controls are checked then.
      if (const auto shown = bubbles(corner, w, h)) {
        EXPECT_FALSE(toast.overlaps(*shown)) << "notifications covered: " << x << "," << y;
      }
    }
  }
}

TEST(ToastPlacement, AWorkAreaSmallerThanTheToastKeepsItOnItsMonitor) {
  // Counted from the right and bottom edges the spot would lie 32 pixels left of this area and 48
  // above it, so it is held at the area's own corner.
  EXPECT_EQ(toast_position_in_work_area({-300, 100, 300, 200}, 1), (ToastPosition{-300, 100}));
  EXPECT_EQ(toast_position_in_work_area({0, 0, 300, 200}, 1, NotificationCorner::bottom_right),
            (ToastPosition{0, 72}));
}

TEST_F(TimerAlerts, TheToastMovesAwayFromABottomRightNotificationServer) {
  desktop.work_area = platform::ScreenRect{0, 0, 1920, 1080};
  desktop.notifications = NotificationCorner::bottom_right;
  finish();
  // x is 1920 - 320 - 12 = 1588. y = 72 puts the toast 12 pixels below the overlay's top buttons,
  // which end at 60, and it ends at 272, far above the bubbles.
  EXPECT_EQ(toast->position_, (std::pair{1588, 72}));
  desktop.notifications = NotificationCorner::top_right;
  finish();
  // The notification corner is asked for at each finish, so a change between two countdowns takes
  // effect.
  EXPECT_EQ(toast->position_, (std::pair{1588, 832}));
}

TEST_F(TimerAlerts, ShowingTheToastPlacesItThenTellsItsPage) {
  desktop.work_area = platform::ScreenRect{0, 0, 1920, 1080};
  finish();
  EXPECT_EQ(toast->position_, (std::pair{1588, 832})) << "the tray does not say where it is";
  EXPECT_TRUE(toast->visible_);
  EXPECT_FALSE(toast->focused_);

  tray().rect_ = platform::ScreenRect{1000, 0, 44, 24};
  finish();
  // A known tray position wins over the work area, which is still set here.
  EXPECT_EQ(toast->position_, (std::pair{862, 36}));

  tray().rect_.reset();
  desktop.work_area.reset();
  finish();
  EXPECT_EQ(toast->position_, (std::pair{862, 36})) << "nothing known: it stays where it was";
  EXPECT_EQ(toast->scripts_.size(), 6u) << "timer-toast-show and timer-done, three times";

  desktop.close_window(kTimerToastLabel);
  // Drops the events of the earlier finishes, so that only those of the next one are compared.
  take_events();
  finish();
  EXPECT_EQ(take_events(), std::vector<std::string>{emitted("timer-done")})
      << "no toast window: no timer-toast-show";
}

TEST_F(TimerAlerts, HidingTheToastEndsEveryAlertInOrder) {
  ASSERT_TRUE(call("start_timer", {{"seconds", 1}}));
  desktop.advance(1s);
  desktop.advance(600ms);
  desktop.clear_journal();
  EXPECT_EQ(call("hide_timer_toast").value(), json(nullptr));
  // The tray title and icon are put back first, then the player is killed, and the window is
  // hidden last. That order lets a failed hide be reported without leaving the sound running.
  EXPECT_EQ(desktop.journal(),
            (std::vector<std::string>{"tray title ", "tray remove_title", "tray icon 32x32",
                                      "kill /bin/sh", "timer-toast hide"}));
  EXPECT_FALSE(toast->visible_);
  EXPECT_EQ(tray().icons_.back(), app.state().tray.heartbeat.base_icon);
}

TEST_F(TimerAlerts, HidingWhenNothingShowsSucceedsAndAFailedHideIsReportedLast) {
  ASSERT_TRUE(call("start_timer", {{"seconds", 90}}));
  EXPECT_EQ(call("hide_timer_toast").value(), json(nullptr));
  EXPECT_EQ(tray().title_, std::nullopt) << "the title is cleared even so";

  finish();
  toast->failures["hide"] = "the window is gone";
  desktop.clear_journal();
  EXPECT_EQ(call("hide_timer_toast").error(), "the window is gone");
  // The five are the steps of the test above: title, remove_title, icon, kill and the failing hide
  // itself.
  EXPECT_EQ(desktop.journal().size(), 5u) << "every other step ran first";
  EXPECT_TRUE(desktop.spawned_.back()->killed);

  // With the window gone there is nothing to hide, which counts as success and not as a failure.
  desktop.close_window(kTimerToastLabel);
  EXPECT_EQ(call("hide_timer_toast").value(), json(nullptr));
}

}  // namespace
}  // namespace inkveil

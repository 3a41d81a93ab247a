// The pointer modes: the cycle, the trail's fade, the spotlight's and the lens's geometry, and the
// frame loop that paints only while the pointer moves or the trail still fades.
#include "pointer_modes/pointer_modes.h"

#include <gtest/gtest.h>

#include "shell/app_state.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using platform::Point;
using platform::PointerPaintKind;
using platform::PointerPicture;

TEST(PointerModeCycle, StepsThroughEveryModeBackToOffAndNamesThem) {
  struct Case {
    PointerMode mode;
    PointerMode next;
    std::string_view name;
  };
  for (const auto& c : {Case{PointerMode::off, PointerMode::laser, "off"},
                        Case{PointerMode::laser, PointerMode::spotlight, "laser"},
                        Case{PointerMode::spotlight, PointerMode::magnifier, "spotlight"},
                        Case{PointerMode::magnifier, PointerMode::off, "magnifier"}}) {
    EXPECT_EQ(next_pointer_mode(c.mode), c.next) << c.name;
    EXPECT_EQ(pointer_mode_name(c.mode), c.name);
    EXPECT_EQ(parse_pointer_mode(c.name), c.mode);
  }
  // Names match exactly, case included; anything else gives no mode rather than falling back to
  // off.
  EXPECT_EQ(parse_pointer_mode("Laser"), std::nullopt);
  EXPECT_EQ(parse_pointer_mode(""), std::nullopt);
}

TEST(PointerGeometry, FadeLensAndWheelBounds) {
  // The trail: whole at once, gone at the fade time and after, thinning faster at first.
  EXPECT_EQ(trail_alpha(0ms, 1000ms), 1.0);
  // Half the time is left, and 0.5 squared is 0.25; a linear fade would give 0.5.
  EXPECT_DOUBLE_EQ(trail_alpha(500ms, 1000ms), 0.25);
  EXPECT_EQ(trail_alpha(1000ms, 1000ms), 0.0);
  EXPECT_EQ(trail_alpha(5000ms, 1000ms), 0.0);
  // Age over fade time would be 0/0 here, so a zero fade time needs its own answer, and it wins
  // over the rule that a new point is whole.
  EXPECT_EQ(trail_alpha(0ms, 0ms), 0.0) << "no fade time: no trail";

  // The lens at 2x over a 150 px radius shows the 150 px square centred on the pointer, with a
  // pixel to spare on each side; off the screen's edge too.
  EXPECT_EQ(lens_source({1000, 500}, 150, 2.0), (platform::ScreenRect{924, 424, 152, 152}));
  // At 4x the 300 px wide lens shows 300 / 4 = 75 px, and one more on each side makes 77. Half of
  // 77 cut to 38 puts the corner at -38; the rectangle is not clamped to the screen.
  EXPECT_EQ(lens_source({0, 0}, 150, 4.0), (platform::ScreenRect{-38, -38, 77, 77}));

  // A notch is 20 px: 150 + 2 * 20 = 190. The next two would reach -10 and 890 and stop at the
  // bounds.
  EXPECT_EQ(wheel_spotlight_radius(150, 2), 190);
  EXPECT_EQ(wheel_spotlight_radius(50, -3), kMinSpotlightRadius);
  EXPECT_EQ(wheel_spotlight_radius(790, 5), kMaxSpotlightRadius);
  // A notch is 0.25. Nine down from 2.0 would give -0.25 and nine up from 3.9 would give 6.15, so
  // both are held at the bounds.
  EXPECT_DOUBLE_EQ(wheel_lens_zoom(2.0, 1), 2.25);
  EXPECT_DOUBLE_EQ(wheel_lens_zoom(2.0, -9), kMinLensZoom);
  EXPECT_DOUBLE_EQ(wheel_lens_zoom(3.9, 9), kMaxLensZoom);
}

// A surface that keeps every picture it is given.
struct Painted {
  std::vector<PointerPicture> pictures;
  bool hidden = false;
  // Set by the surface's constructor and cleared by its destructor, so a test can tell a released
  // canvas from one that is only hidden.
  bool alive = false;
  // The callback the modes hand to the surface factory; a test calls it with a number of notches
  // in place of a real wheel.
  std::function<void(int)> wheel;
};

// Writes into a Painted it does not own, so the record can still be read after the modes have
// destroyed the surface.
class RecordingSurface final : public platform::PointerSurface {
 public:
  explicit RecordingSurface(Painted& painted) : painted_(painted) { painted_.alive = true; }
  ~RecordingSurface() override { painted_.alive = false; }
  platform::Status paint(const PointerPicture& picture) override {
    painted_.pictures.push_back(picture);
    painted_.hidden = false;
    return {};
  }
  void hide() override { painted_.hidden = true; }

 private:
  Painted& painted_;
};

class PointerModesLoop : public ::testing::Test {
 protected:
  PointerModesLoop() {
    // Two monitors side by side that meet at x = 1920. The first one's work area is shorter than
    // its geometry, so a picture that used the work area by mistake would show up.
    desktop.monitor_list = {{"A", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1, true},
                            {"B", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1, false}};
    desktop.move_pointer({600, 400});
  }

  // Needs at least one picture: back() on an empty vector is undefined, so a mode must have been
  // set first.
  const PointerPicture& last() { return painted.pictures.back(); }
  // Moves the pointer by device motion in steps, one frame apart.
  void glide(Point from, int dx, int steps) {
    // Starts at 1, so the pointer goes to from.x + dx first and ends at from.x + dx * steps.
    // Advancing the clock after each move gives the frame loop a chance to paint every step.
    for (int i = 1; i <= steps; ++i) {
      desktop.move_pointer({from.x + dx * i, from.y});
      desktop.advance(kModeFrame);
    }
  }

  fake::FakeDesktop desktop;
  // Left empty, so these tests run the modes without a tray menu.
  std::unique_ptr<platform::Menu> no_menu;
  // Declared before modes and therefore destroyed after it. A surface still held by modes writes
  // to painted in its destructor, so swapping the two would leave it writing to a dead object.
  Painted painted;
  // The factory stores the wheel callback before it returns the surface, and ownership of the
  // surface passes to modes.
  PointerModes modes{desktop,
                     [this](std::function<void(int)> on_wheel)
                         -> platform::Result<std::unique_ptr<platform::PointerSurface>> {
                       painted.wheel = std::move(on_wheel);
                       return std::make_unique<RecordingSurface>(painted);
                     },
                     no_menu};
};

TEST_F(PointerModesLoop, LaserTrailFadesAndNothingTicksOnceItHas) {
  ASSERT_TRUE(modes.cycle());
  EXPECT_EQ(modes.mode(), PointerMode::laser);
  EXPECT_EQ(last().kind, PointerPaintKind::laser);
  EXPECT_EQ(last().pointer, (Point{600, 400}));
  EXPECT_EQ(last().monitor, (platform::ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(last().badge, "Pointer: Laser");
  EXPECT_FALSE(modes.ticking()) << "a resting pointer runs no timer";

  // Ten steps of 20 px take the pointer from 600 to 800, one trail point or more for each step.
  glide({600, 400}, 20, 10);
  EXPECT_TRUE(modes.ticking());
  EXPECT_EQ(last().pointer, (Point{800, 400}));
  EXPECT_GE(last().trail.size(), 10u);
  EXPECT_LT(last().trail.front().alpha, last().trail.back().alpha) << "older is fainter";

  // The badge goes after a second; the trail is gone within the fade time, and then the loop
  // stops.
  desktop.advance(kModeBadgeTime);
  EXPECT_EQ(last().badge, "");
  desktop.advance(modes.settings().laser_fade);
  EXPECT_LE(last().trail.size(), 1u);
  const auto frames = painted.pictures.size();
  desktop.advance(5s);
  EXPECT_FALSE(modes.ticking());
  EXPECT_EQ(painted.pictures.size(), frames) << "nothing painted while resting";
}

TEST_F(PointerModesLoop, FollowsThePointerOntoAnotherMonitor) {
  ASSERT_TRUE(modes.set_mode(PointerMode::spotlight));
  // Visits 1910, 1920, 1930 and 1940. Monitor B begins at 1920, so the second step already crosses
  // over.
  glide({1900, 400}, 10, 4);
  EXPECT_EQ(last().monitor, (platform::ScreenRect{1920, 0, 1280, 1024}));
  EXPECT_EQ(last().pointer, (Point{1940, 400}));
  EXPECT_EQ(last().dim, 0.6);
}

TEST_F(PointerModesLoop, ControlWheelSizesTheSpotlightAndTheLensOnly) {
  ASSERT_TRUE(modes.set_mode(PointerMode::laser));
  // A copy, not a reference, so it keeps the starting values for the comparisons while the wheel
  // changes the live settings.
  const auto before = modes.settings();
  painted.wheel(3);
  EXPECT_EQ(modes.settings(), before) << "the laser has nothing to size";

  ASSERT_TRUE(modes.set_mode(PointerMode::spotlight));
  painted.wheel(2);
  EXPECT_EQ(last().spotlight_radius, before.spotlight_radius + 2 * kSpotlightRadiusStep);

  ASSERT_TRUE(modes.set_mode(PointerMode::magnifier));
  painted.wheel(-1);
  EXPECT_DOUBLE_EQ(last().zoom, before.lens_zoom - kLensZoomStep);
  // A hundred notches down in one call must stop at the lower bound.
  painted.wheel(-100);
  EXPECT_DOUBLE_EQ(last().zoom, kMinLensZoom);
}

TEST_F(PointerModesLoop, TheLensLooksAgainSlowlyWhileResting) {
  ASSERT_TRUE(modes.set_mode(PointerMode::magnifier));
  const auto frames = painted.pictures.size();
  // Lets the badge run out first, so that the repaint which removes it is not counted among the
  // ten below.
  desktop.advance(kModeBadgeTime);
  const auto after_badge = painted.pictures.size();
  EXPECT_GT(after_badge, frames);
  // The magnifier is the exception to the resting loop: it repaints without any motion, once per
  // refresh interval, so ten intervals give exactly ten pictures.
  desktop.advance(10 * kLensRestingRefresh);
  EXPECT_EQ(painted.pictures.size() - after_badge, 10u) << "what lies beneath may change";
}

TEST_F(PointerModesLoop, OffShowsItsBadgeThenLeavesNoCanvas) {
  ASSERT_TRUE(modes.set_mode(PointerMode::spotlight));
  // Turning off does not drop the canvas at once. A last picture with nothing but the badge is
  // painted, and the surface is hidden and destroyed when the badge time is over.
  ASSERT_TRUE(modes.set_mode(PointerMode::off));
  EXPECT_EQ(last().kind, PointerPaintKind::none);
  EXPECT_EQ(last().badge, "Pointer: Off");
  EXPECT_TRUE(painted.alive);
  desktop.advance(kModeBadgeTime);
  EXPECT_TRUE(painted.hidden);
  EXPECT_FALSE(painted.alive) << "the canvas, its grab and its redirection are let go";
  EXPECT_FALSE(modes.ticking());
  // The motion watch has to go as well, or pointer moves would keep waking a mode that is off.
  EXPECT_EQ(desktop.motion_watches(), 0u);
}

using PointerModeKey = testing::StartedApp;

// The fake desktop has no canvas for the modes, as a display without a compositing manager.
TEST_F(PointerModeKey, AModeThatCannotShowSaysWhyAndStaysOff) {
  // From off this key would step to the laser. The canvas cannot be made, so the mode stays off,
  // the user gets one notification with the reason, the tray text still says off and no motion
  // watch is left behind.
  desktop.press("<Control><Shift>l");
  EXPECT_EQ(app.state().pointer_modes.mode(), PointerMode::off);
  ASSERT_EQ(desktop.notifications_.size(), 1u);
  EXPECT_EQ(desktop.notifications_[0].second,
            "Pointer modes are not available: pointer modes are not available on this display");
  EXPECT_EQ(menu().item("pointer_mode").text, "Pointer Mode: Off");
  EXPECT_EQ(desktop.motion_watches(), 0u);
}

}  // namespace
}  // namespace inkveil

namespace inkveil {
namespace {

using PointerModeSettingsCommand = testing::StartedApp;

TEST_F(PointerModeSettingsCommand, TakesSettingsWithinBoundsAndRefusesTheRestWholesale) {
  const testing::json wanted{{"laserColor", "#00FF80"},
                             {"spotlightDim", 0.5},
                             {"laserFadeMs", 1500},
                             {"lensZoom", 3},
                             {"spotlightRadius", 200}};
  const auto set = call("set_pointer_mode_settings", wanted);
  ASSERT_TRUE(set) << set.error();
  // The reply carries the mode beside the settings, and the colour comes back in lower case
  // whatever case was sent.
  EXPECT_EQ(*set, (testing::json{{"mode", "off"},
                                 {"laserColor", "#00ff80"},
                                 {"laserFadeMs", 1500},
                                 {"spotlightRadius", 200},
                                 {"spotlightDim", 0.5},
                                 {"lensZoom", 3.0}}));
  struct Case {
    const char* key;
    testing::json value;
    std::string error;
  };
  // Each case spoils one key of a set that was just accepted, so the error can only come from that
  // key. 1e12 does not fit a 32-bit int and gets the general message, while 100 is merely too
  // short and is quoted back with the allowed range.
  for (const auto& c :
       {Case{"laserColor", "red", "Invalid hex color: red"},
        Case{"laserFadeMs", 100, "The laser's fade time must be 200 to 5000 ms, not 100"},
        Case{"laserFadeMs", 1e12, "Pointer mode settings out of range"},
        Case{"spotlightRadius", 10, "The spotlight's radius must be 40 to 800 px, not 10"},
        Case{"spotlightDim", 1.5, "The spotlight's dimming must be 0.1 to 0.9"},
        Case{"lensZoom", 8, "The magnifier's zoom must be 1.5 to 4"}}) {
    auto args = wanted;
    args[c.key] = c.value;
    const auto refused = call("set_pointer_mode_settings", args);
    ASSERT_FALSE(refused) << c.key;
    EXPECT_EQ(refused.error(), c.error);
  }
  EXPECT_EQ(*call("get_pointer_modes"), *set) << "a refusal changes nothing";
}

}  // namespace
}  // namespace inkveil

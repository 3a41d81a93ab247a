/*
 * Checks showing, hiding, focusing and colouring the overlay against a fake desktop, without a
 * display. The fixture adds the main window and puts a controller over the same desktop; a test
 * then makes chosen window operations fail by name and reads back the flags, the order of recorded
 * calls and the error returned. Toggling and colouring report their failures, while bringing the
 * overlay forward returns nothing.
 */
#include "shell/overlay_window.h"

#include <gtest/gtest.h>

#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using fake::FakeDesktop;
using fake::FakeWindow;

class OverlayWindowTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  // Members are initialised in the order they are declared, so the desktop exists before the
  // window is added, and both desktop and events exist before control is built on them.
  FakeWindow& overlay = desktop.add_window(main_window_config());
  bridge::EventHub events;
  OverlayWindow control{desktop, events};
  platform::Status toggle_window_visibility(FakeDesktop&) { return control.toggle(); }
  void show_and_focus_main_window(FakeDesktop&) { control.show_and_focus(); }
};

TEST_F(OverlayWindowTest, ToggleHidesThenShowsAndFocuses) {
  ASSERT_TRUE(toggle_window_visibility(desktop));
  EXPECT_FALSE(overlay.visible_);
  ASSERT_TRUE(toggle_window_visibility(desktop));
  EXPECT_TRUE(overlay.visible_);
  EXPECT_TRUE(overlay.focused_);
  // Toggle asks for the visibility first, but that query is not recorded. Show must come before
  // focus.
  EXPECT_EQ(overlay.calls_, (std::vector<std::string>{"hide", "show", "focus"}));
}

TEST_F(OverlayWindowTest, ToggleReportsEachFailureAndStopsThere) {
  overlay.failures["is_visible"] = "event loop gone";
  EXPECT_EQ(toggle_window_visibility(desktop).error(), "event loop gone");
  overlay.failures.clear();

  overlay.visible_ = false;
  overlay.failures["show"] = "cannot map";
  EXPECT_EQ(toggle_window_visibility(desktop).error(), "cannot map");
  EXPECT_EQ(overlay.calls_, std::vector<std::string>{"show"}) << "no focus after a failed show";
  // The failed show left the window hidden, so this toggle takes the showing path again and now
  // gets as far as focus.
  overlay.failures = {{"focus", "no focus"}};
  EXPECT_EQ(toggle_window_visibility(desktop).error(), "no focus");
}

TEST_F(OverlayWindowTest, ShowAndFocusIsUnconditionalAndSilent) {
  overlay.visible_ = false;
  show_and_focus_main_window(desktop);
  EXPECT_TRUE(overlay.visible_ && overlay.focused_);
  overlay.focused_ = false;
  show_and_focus_main_window(desktop);
  EXPECT_TRUE(overlay.focused_) << "a visible overlay is focused again";

  // Unlike toggle, this goes on to focus after a failed show.
  overlay.failures["show"] = "x";
  overlay.calls_.clear();
  show_and_focus_main_window(desktop);
  EXPECT_EQ(overlay.calls_, (std::vector<std::string>{"show", "focus"}));
}

TEST(AlphaFromOpacity, CutsTheFractionAndClamps) {
  const std::pair<double, int> cases[] = {{0.8, 204}, {0.5, 127}, {1.0, 255},  {0.0, 0},
                                          {2.0, 255}, {-1.0, 0},  {0.999, 254}};
  for (const auto& [opacity, alpha] : cases) {
    EXPECT_EQ(alpha_from_opacity(opacity), alpha) << opacity;
  }
  // Converting NaN to an integer is undefined in C++, so it needs a defined answer: fully
  // transparent.
  EXPECT_EQ(alpha_from_opacity(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(alpha_from_opacity(std::numeric_limits<double>::infinity()), 255);
}

TEST_F(OverlayWindowTest, OpacityColoursWindowAndPageTogether) {
  ASSERT_TRUE(set_window_opacity(desktop, 0.8, 0, 0, 0));
  EXPECT_EQ(overlay.window_background_, (platform::Rgba{0, 0, 0, 204}));
  EXPECT_EQ(overlay.page_background_, (platform::Rgba{0, 0, 0, 204}));

  // The window is coloured before the page. When that fails the page keeps the colour of the call
  // above, so the two do not drift apart.
  overlay.failures["window_background"] = "no visual";
  EXPECT_EQ(set_window_opacity(desktop, 0, 1, 2, 3).error(), "no visual");
  EXPECT_EQ(overlay.page_background_, (platform::Rgba{0, 0, 0, 204})) << "page left unchanged";
}

TEST_F(OverlayWindowTest, ClosedOverlayIsNotFound) {
  desktop.close_window("main");
  EXPECT_EQ(toggle_window_visibility(desktop).error(), "Window not found");
  EXPECT_EQ(set_window_opacity(desktop, 0.5, 0, 0, 0).error(), "Window not found");
  show_and_focus_main_window(desktop);  // does nothing, must not crash
}

}  // namespace
}  // namespace inkveil

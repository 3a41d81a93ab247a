// The command-line actions a desktop's own key bindings run for pass-through and the next
// monitor, where no key grab delivers them.
#include <gtest/gtest.h>

#include "core/window_labels.h"
#include "shell/app_state.h"
#include "tests/unit/app_fixture.h"
#include "tray/tray_menu.h"

namespace inkveil {
namespace {

using testing::StartedApp;

RemoteAction action(const char* name) { return {.name = name, .minutes = std::nullopt}; }

class OverlayActions : public StartedApp {
 protected:
  OverlayWindow& state() { return app.state().overlay; }
  bool tray_checked() { return menu().item(std::string(kPassThroughId)).checked; }
};

// Drives each action through perform, as a desktop's key binding would, and checks three places
// that must agree after every step: the overlay's own state, the fake window's input flag and the
// tray's check mark.
TEST_F(OverlayActions, PassThroughBothWaysAndTheNextMonitor) {
  auto& window = *desktop.window(std::string(kMainLabel));
  ASSERT_EQ(perform(action("pass-through"), false), platform::Status{});
  EXPECT_TRUE(state().passing_through());
  EXPECT_EQ(window.ignore_mouse_, true);
  EXPECT_TRUE(tray_checked());
  ASSERT_EQ(perform(action("pass-through"), false), platform::Status{});
  EXPECT_FALSE(state().passing_through());
  EXPECT_EQ(window.ignore_mouse_, false);
  EXPECT_FALSE(tray_checked());

  // The two geometries differ, so a step to the next monitor must change covered_. It is read only
  // after the change, since swapping the monitors can itself move or re-fit the overlay.
  desktop.change_monitors({{"DP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1, true},
                           {"HDMI-1", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, 1, false}});
  const auto first = window.covered_;
  ASSERT_EQ(perform(action("next-monitor"), false), platform::Status{});
  EXPECT_NE(window.covered_, first);

  // Pass-through is off by now, so the refused call is one that would turn it on. The window's
  // error comes back word for word, and neither the state nor the check mark may run ahead of the
  // window.
  window.failures["ignore_mouse"] = "no input shape";
  const auto refused = perform(action("pass-through"), false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "no input shape");
  EXPECT_FALSE(state().passing_through());
  EXPECT_FALSE(tray_checked());
}

}  // namespace
}  // namespace inkveil

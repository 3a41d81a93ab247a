// The command-line actions a desktop's own key bindings run for pass-through and the next
// monitor, where no key grab delivers them.
#include "shell/overlay_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/window_labels.h"
#include "shell/app_state.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using testing::StartedApp;

class OverlayActions : public StartedApp {
 protected:
  OverlayWindow& overlay() { return app.state().overlay; }
};

TEST_F(OverlayActions, PassThroughBothWaysAndTheNextMonitor) {
  auto& window = *desktop.window(std::string(kMainLabel));
  ASSERT_EQ(perform_overlay_action("pass-through", overlay()), platform::Status{});
  EXPECT_TRUE(overlay().passing_through());
  EXPECT_EQ(window.ignore_mouse_, true);
  ASSERT_EQ(perform_overlay_action("pass-through", overlay()), platform::Status{});
  EXPECT_FALSE(overlay().passing_through());
  EXPECT_EQ(window.ignore_mouse_, false);

  desktop.change_monitors({{"DP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1, true},
                           {"HDMI-1", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, 1, false}});
  const auto first = window.covered_;
  ASSERT_EQ(perform_overlay_action("next-monitor", overlay()), platform::Status{});
  EXPECT_NE(window.covered_, first);

  window.failures["ignore_mouse"] = "no input shape";
  const auto refused = perform_overlay_action("pass-through", overlay());
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error(), "no input shape");
  EXPECT_FALSE(overlay().passing_through());
  EXPECT_FALSE(perform_overlay_action("toggle", overlay())) << "others go to the application";
}

}  // namespace
}  // namespace inkveil

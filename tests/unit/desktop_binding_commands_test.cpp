// The settings' view of a desktop that owns the global keys: who, and the lines to paste.
#include "shell/desktop_binding_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/app_state.h"
#include "shell/application.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using bridge::json;

// A desktop owns the keys only when the plan uses the layer surface and the desktop is not KDE.
// River has no syntax of its own here and gets sway's.
TEST(DesktopKeyOwner, OnlyTheLayerShellPathOutsideKdeLeavesTheKeysToTheConfiguration) {
  struct Case {
    const char* desktop;
    bool layer_shell;
    std::optional<BindingSyntax> owner;
  };
  // KDE's layer surface binds through KDE's shortcut service, so it needs no lines.
  for (const auto& c :
       {Case{"sway", true, BindingSyntax::sway}, Case{"Hyprland", true, BindingSyntax::hyprland},
        Case{"river", true, BindingSyntax::sway}, Case{"sway", false, std::nullopt},
        Case{"KDE", true, std::nullopt}, Case{"KDE", false, std::nullopt}}) {
    // The compositor offers layer shell in every row; it is the "x11" backend that turns it off in
    // the plan. So a row with false tests the user's choice, not a missing feature.
    SessionFacts facts{.session_type = "wayland",
                       .wayland_display = "wayland-1",
                       .x_display = ":0",
                       .current_desktop = c.desktop,
                       .backend = c.layer_shell ? "" : "x11",
                       .layer_shell = true};
    const auto plan = plan_session(facts);
    ASSERT_EQ(plan.layer_shell, c.layer_shell) << c.desktop;
    EXPECT_EQ(desktop_key_owner(facts, plan), c.owner) << c.desktop;
  }
}

// Relies on the reply arriving before handle returns. Without one, the expectation fails and a
// null JSON value comes back, so the test carries on without reading an empty optional.
json ask(Application& app) {
  std::optional<platform::Result<json>> answer;
  app.handle({"main", "get_desktop_bindings", json::object()},
             [&](platform::Result<json> r) { answer = std::move(r); });
  EXPECT_TRUE(answer && answer->has_value());
  return answer && answer->has_value() ? **answer : json();
}

TEST(DesktopBindingCommands, AnswersTheLinesForTheKeysAsNowBound) {
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path()};
  Application app(desktop, [](const std::string&) {},
                  {.syntax = BindingSyntax::sway, .program = "/usr/bin/inkveil"});
  ASSERT_TRUE(app.start());
  // Changed after the start, so the answer must come from the current bindings and not from a copy
  // of the defaults.
  ASSERT_TRUE(app.state().shortcuts.set("toggle-overlay", "<Control><Alt>o"));
  const auto answer = ask(app);
  EXPECT_EQ(answer["owner"], "sway");
  ASSERT_TRUE(answer["lines"].is_array());
  ASSERT_FALSE(answer["lines"].empty());
  // Entry 0 is the heading that says where to paste; the first binding follows it. Sway's name for
  // Alt is Mod1.
  EXPECT_EQ(answer["lines"][1], "bindsym --no-repeat Ctrl+Mod1+o exec /usr/bin/inkveil --toggle");
  for (const auto& line : answer["lines"]) {
    EXPECT_EQ(line.get<std::string>().find('\n'), std::string::npos);
  }
}

// No binding syntax is passed to the application here, which is what makes the owner null and the
// list empty.
TEST(DesktopBindingCommands, AnswersNoOwnerWhereTheAppGrabsTheKeys) {
  fake::TempDir home;
  fake::FakeDesktop desktop{home.path()};
  Application app(desktop, [](const std::string&) {});
  EXPECT_EQ(ask(app), json({{"owner", nullptr}, {"lines", json::array()}}));
}

}  // namespace
}  // namespace inkveil

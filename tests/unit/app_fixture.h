// A started application over the fake desktop, with the sound sources pointed at a test folder
// and the overlay and toast pages listening to every event of the shell.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge/events.h"
#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil::testing {

// The bridge's own JSON type, so replies are compared with their key order.
using json = bridge::json;

inline constexpr const char* kShellEvents[] = {"timer-tick",    "timer-done",
                                               "show-settings", "show-shortcuts",
                                               "show-tutorial", "timer-toast-show"};

// What a page receives for one emission.
inline std::string emitted(const std::string& event, const json& payload = nullptr) {
  return bridge::emit_script(event, payload);
}

class StartedApp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.start());
    toast = desktop.window(kTimerToastLabel);
    for (const char* event : kShellEvents) {
      app.state().events.subscribe("main", event);
      app.state().events.subscribe(kTimerToastLabel, event);
    }
    auto& sound = app.state().tray.sound;
    sound.sources = {{sounds.path() / "complete.oga", sounds.path() / "bell.oga"}, {"paplay"}};
    write_sound("complete.oga");
    desktop.programs["paplay"] = "/usr/bin/paplay";
    desktop.clear_journal();
  }

  void write_sound(const std::string& name) const { std::ofstream(sounds.path() / name) << "ogg"; }

  platform::Result<json> call(const std::string& name, json args = json::object()) {
    std::optional<platform::Result<json>> answer;
    app.handle({"main", name, std::move(args)}, [&](platform::Result<json> r) { answer = r; });
    EXPECT_TRUE(answer.has_value()) << name << " did not answer";
    return answer.value_or(platform::fail("no answer"));
  }

  // The outcome of a command-line action: the one it ends with when it ends at once.
  std::shared_ptr<std::optional<platform::Status>> start_action(const RemoteAction& action,
                                                                bool just_started = false) {
    auto outcome = std::make_shared<std::optional<platform::Status>>();
    app.perform(action, just_started,
                [outcome](platform::Status done) { *outcome = std::move(done); });
    return outcome;
  }
  platform::Status perform(const RemoteAction& action, bool just_started) {
    return start_action(action, just_started)->value_or(platform::fail("still waiting"));
  }

  fake::FakeTray& tray() { return *desktop.tray(); }
  fake::FakeMenu& menu() { return *desktop.menu(); }
  void select(const std::string& id) { menu().select(id); }
  // Events the overlay page has received so far, in order; forgets them.
  std::vector<std::string> take_events() { return std::exchange(overlay.scripts_, {}); }

  fake::TempDir home;
  fake::TempDir sounds;
  fake::FakeDesktop desktop{home.path()};
  fake::FakeWindow& overlay = desktop.add_window(main_window_config());
  std::vector<std::string> errors;
  Application app{desktop, [this](const std::string& line) { errors.push_back(line); }};
  fake::FakeWindow* toast = nullptr;
};

}  // namespace inkveil::testing

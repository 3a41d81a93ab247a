// The app's dispatcher against the shared table the page's types are generated from: the same
// commands with the same windows and message sizes, and handlers that read exactly the keys the
// table gives them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "core/window_labels.h"
#include "tests/unit/app_fixture.h"

namespace inkveil::testing {
namespace {

json contract() {
  std::ifstream in(INKVEIL_CONTRACT_FILE);
  return json::parse(in);
}

std::string access_name(bridge::Access access) {
  switch (access) {
    case bridge::Access::any_window:
      return "any_window";
    case bridge::Access::main_only:
      return "main_only";
    case bridge::Access::main_and_toast:
      return "main_and_toast";
  }
  return "?";
}

// A value of the key's type the handler takes, and one it must refuse.
json valid_value(const json& type) {
  if (type.is_array()) return type.front();
  const auto name = type.get<std::string>();
  if (name == "string") return "x";
  if (name == "number") return 0.5;
  if (name == "integer" || name == "byte") return 1;
  if (name == "boolean") return true;
  if (name == "string[]") return json::array({"x"});
  if (name == "array") return json::array();
  if (name == "object") return json::object();
  ADD_FAILURE() << "unknown type " << name;
  return nullptr;
}

json wrong_value(const json& type) {
  const bool text = type.is_array() || type == "string";
  return text ? json(7) : json("x");
}

std::string key_name(const std::string& key) {
  return key.ends_with('?') ? key.substr(0, key.size() - 1) : key;
}

// Values a handler checks before it reads the later keys.
const std::map<std::string, json> kWellFormed = {
    {"save_export", {{"format", "svg"}, {"data", "<svg/>"}}},
};

class BridgeContract : public StartedApp {
 protected:
  json table = contract();

  // Every key the table gives the command, with a value of its type.
  json full_args(const std::string& command) const {
    json args = json::object();
    for (const auto& [key, type] : table["commands"][command]["args"].items()) {
      args[key_name(key)] = valid_value(type);
    }
    if (const auto found = kWellFormed.find(command); found != kWellFormed.end()) {
      args.update(found->second);
    }
    return args;
  }

  // Dialogs wait for the user, so a call may have no answer yet.
  std::optional<platform::Result<json>> send(const std::string& command, json args) {
    std::optional<platform::Result<json>> answer;
    app.handle({"main", command, std::move(args)},
               [&](platform::Result<json> result) { answer = std::move(result); });
    app.state().workspace->wait_idle();
    desktop.run_posted();
    return answer;
  }
};

TEST_F(BridgeContract, TheAppRegistersExactlyTheTablesCommandsWithTheirWindowsAndSizes) {
  std::map<std::string, std::pair<std::string, std::string>> registered;
  for (const auto& command : app.state().commands.registered()) {
    registered[command.name] = {access_name(command.access),
                                command.size == bridge::MessageSize::large ? "large" : "small"};
  }
  std::map<std::string, std::pair<std::string, std::string>> listed;
  for (const auto& [name, command] : table["commands"].items()) {
    listed[name] = {command["access"], command["size"]};
  }
  EXPECT_EQ(registered, listed);
}

TEST_F(BridgeContract, TheWindowLabelsAndWhoMayCallAreTheShells) {
  EXPECT_EQ(table["windows"], (json{{"main", kMainLabel},
                                    {"ring", kCursorHighlightLabel},
                                    {"disc", kCursorCircleHighlightLabel},
                                    {"toast", kTimerToastLabel}}));
  for (const auto access :
       {bridge::Access::any_window, bridge::Access::main_only, bridge::Access::main_and_toast}) {
    const json& callers = table["access"][access_name(access)];
    for (const auto& [_, label] : table["windows"].items()) {
      const auto text = label.get<std::string>();
      EXPECT_EQ(bridge::allowed(access, text),
                std::find(callers.begin(), callers.end(), label) != callers.end())
          << access_name(access) << " from " << text;
    }
  }
}

TEST_F(BridgeContract, HandlersReadTheTablesKeysWithTheirTypes) {
  for (const auto& [command, entry] : table["commands"].items()) {
    SCOPED_TRACE(command);
    // With every key present, no handler misses one the table does not list.
    if (const auto answer = send(command, full_args(command)); answer && !*answer) {
      EXPECT_EQ(answer->error().find("missing required key"), std::string::npos) << answer->error();
    }
    for (const auto& [key, type] : entry["args"].items()) {
      const std::string name = key_name(key);
      const std::string rejected = "invalid args `" + name + "` for command `" + command + "`: ";
      SCOPED_TRACE(name);
      if (!key.ends_with('?')) {
        json without = full_args(command);
        without.erase(name);
        const auto answer = send(command, without);
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(*answer);
        EXPECT_EQ(answer->error(), rejected + "missing required key");
      }
      json wrong = full_args(command);
      wrong[name] = wrong_value(type);
      const auto answer = send(command, wrong);
      ASSERT_TRUE(answer.has_value());
      ASSERT_FALSE(*answer);
      EXPECT_TRUE(answer->error().starts_with(rejected)) << answer->error();
    }
  }
}

}  // namespace
}  // namespace inkveil::testing

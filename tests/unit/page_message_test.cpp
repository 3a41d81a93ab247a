// The decoder every page message goes through, with the size and depth bounds it applies.
#include "core/bridge/page_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/bridge/dispatcher.h"

namespace inkveil::bridge {
namespace {

// Gives exactly depth levels of well-formed arrays: nested(2) is "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Pastes both parts in unescaped, so a case can pass args that are broken JSON on purpose.
std::string message(const std::string& cmd, const std::string& args) {
  return "{\"cmd\":\"" + cmd + "\",\"args\":" + args + "}";
}

// Follows a message through its checks: the raw size against the claimed command's limit, the
// nesting depth, the parse and the shape, and the size again for the command that was really
// decoded.
TEST(PageMessage, DecodesOnlyBoundedWellFormedMessages) {
  Dispatcher commands;
  commands.add_sync("confirm", Access::main_only, [](const Call&) { return json(nullptr); });
  commands.add_sync(
      "save_page", Access::main_only, [](const Call&) { return json(nullptr); },
      MessageSize::large);
  const SizeLimit limit_of = [&](std::string_view name) { return commands.size_limit(name); };
  // As long as the small limit by itself, so any message wrapped around it is over. Two of them
  // still fit the large limit.
  const std::string big(kSmallMessageBytes, 'x');

  struct Case {
    std::string name;
    std::string text;
    std::string claimed;
    const char* error;  // nullptr: decoded; else a part of the error
  };
  // The claimed command picks the limit for the raw text. With nothing claimed, even a save_page
  // message is held to the small limit; with save_page claimed, a large confirm message passes
  // that first check and is then refused by confirm's own limit. The unclosed braces are not valid
  // JSON, yet the error is about depth, so depth is measured before the text is parsed. 62 arrays
  // plus the message and args objects make 64 levels, the deepest allowed.
  const Case cases[] = {
      {"plain", message("confirm", R"({"message":"hi"})"), "confirm", nullptr},
      {"no args", R"({"cmd":"confirm"})", "confirm", nullptr},
      {"null args", R"({"cmd":"confirm","args":null})", "confirm", nullptr},
      {"not an object", "[1]", "", "expected an object {cmd, args}"},
      {"not JSON", "{\"cmd\":", "", "expected an object {cmd, args}"},
      {"empty", "", "", "expected an object {cmd, args}"},
      {"cmd missing", R"({"args":{}})", "", "cmd must be a string"},
      {"cmd a number", R"({"cmd":5})", "", "cmd must be a string"},
      {"args an array", R"({"cmd":"confirm","args":[]})", "confirm", "args must be an object"},
      // The message object and args are two levels.
      {"64 deep", message("confirm", "{\"a\":" + nested(62) + "}"), "confirm", nullptr},
      {"65 deep", message("confirm", "{\"a\":" + nested(63) + "}"), "confirm",
       "nested deeper than 64 levels"},
      {"100 000 deep to a small command", message("confirm", "{\"a\":" + nested(100'000) + "}"),
       "confirm", "nested deeper than 64 levels"},
      {"100 000 deep", message("save_page", "{\"a\":" + nested(100'000) + "}"), "save_page",
       "nested deeper than 64 levels"},
      {"unclosed depth", message("save_page", "{\"a\":" + std::string(100'000, '{')), "save_page",
       "nested deeper than 64 levels"},
      {"brackets in a string", message("confirm", "{\"a\":\"" + std::string(1000, '[') + "\"}"),
       "confirm", nullptr},
      {"escaped quotes", message("confirm", R"({"a":"\"[[[\\","b":[]})"), "confirm", nullptr},
      {"small command over its limit", message("confirm", "{\"message\":\"" + big + "\"}"),
       "confirm", "bridge message too large"},
      {"claimed nothing", message("save_page", "{\"page\":\"" + big + "\"}"), "",
       "bridge message too large"},
      {"large command", message("save_page", "{\"page\":\"" + big + big + "\"}"), "save_page",
       nullptr},
      {"claimed large, decoded small", message("confirm", "{\"message\":\"" + big + "\"}"),
       "save_page", "for command confirm (at most 1048576)"},
      {"unknown command", message("nope", "{\"message\":\"" + big + "\"}"), "nope",
       "bridge message too large"},
      {"over the large limit", std::string(kLargeMessageBytes + 1, ' '), "save_page",
       "bridge message too large: 67108865 bytes for command save_page (at most 67108864)"},
  };
  for (const auto& c : cases) {
    const auto call = decode_page_message(c.text, c.claimed, "main", limit_of);
    if (c.error == nullptr) {
      ASSERT_TRUE(call) << c.name << ": " << call.error();
      EXPECT_EQ(call->sender, "main");
      // Args that are left out or null must still arrive as an object, so a command can look up
      // keys without checking first.
      EXPECT_TRUE(call->args.is_object()) << c.name;
    } else {
      ASSERT_FALSE(call) << c.name;
      EXPECT_THAT(call.error(), testing::HasSubstr(c.error)) << c.name;
    }
  }
}

TEST(PageMessage, DepthScanStopsEarlyAndIgnoresStrings) {
  EXPECT_EQ(json_depth("{}", 64), 1u);
  // Object, array, object make 3; the brackets inside the string do not count.
  EXPECT_EQ(json_depth(R"({"a":[{"b":"]]]"}]})", 64), 3u);
  // One past the bound is enough for the caller to refuse, so the rest of the million brackets
  // need not be read.
  EXPECT_EQ(json_depth(std::string(1'000'000, '['), 64), 65u) << "stops counting past the bound";
  // The count must not drop below zero: at -4 after the closers, the opening brace would only
  // bring it to -3.
  EXPECT_EQ(json_depth("]]]]{", 64), 1u) << "stray closers do not hide depth";
}

// Only chooses the limit checked before parsing, so anything unusual claims nothing (the small
// limit) rather than guessing.
TEST(PageMessage, ClaimedCommandIsReadOnlyFromTheBridgesOwnForm) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"cmd":"save_page","args":{}})", "save_page"},
      {R"({"cmd":"save_page")", "save_page"},
      {R"({"args":{},"cmd":"save_page"})", ""},
      {R"( {"cmd":"save_page"})", ""},
      {R"({"cmd":"save\u005fpage"})", ""},
      {R"({"cmd":"save_page)", ""},
      {"{\"cmd\":\"" + std::string(300, 'x') + "\"}", ""},
      {"", ""},
  };
  for (const auto& [text, claimed] : cases)
    EXPECT_EQ(claimed_command_of_text(text), claimed) << text;
}

}  // namespace
}  // namespace inkveil::bridge

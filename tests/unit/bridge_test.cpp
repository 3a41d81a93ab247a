// The bridge as the pages see it: calls go through Application::handle with a sender label.
#include <gtest/gtest.h>

#include "core/bridge/builtin_commands.h"
#include "core/bridge/printable.h"
#include "core/bridge/url_policy.h"
#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using fake::FakeDesktop;
using fake::FakeWindow;
using nlohmann::json;

constexpr const char* kAllLabels[] = {"main", "cursor-highlight", "cursor-circle-highlight",
                                      "timer-toast"};

class Bridge : public ::testing::Test {
 protected:
  fake::TempDir home;
  FakeDesktop desktop{home.path()};
  FakeWindow& overlay = desktop.add_window(main_window_config());
  Application app{desktop};

  // The answer of a call that replies at once.
  platform::Result<json> call(const std::string& name, json args = json::object(),
                              const std::string& sender = "main") {
    std::optional<platform::Result<json>> answer;
    app.handle({sender, name, std::move(args)}, [&](platform::Result<json> r) { answer = r; });
    EXPECT_TRUE(answer.has_value()) << name << " did not answer";
    return answer.value_or(platform::fail("no answer"));
  }
};

TEST_F(Bridge, OpacityArgumentsAreDecodedStrictly) {
  EXPECT_EQ(call("set_window_opacity", {{"opacity", 0.8}, {"r", 0}, {"g", 0}, {"b", 0}}).value(),
            json(nullptr));
  EXPECT_EQ(overlay.window_background_, (platform::Rgba{0, 0, 0, 204}));

  const json rejected[] = {
      {{"opacity", 0.5}, {"r", 256}, {"g", 0}, {"b", 0}},
      {{"opacity", 0.5}, {"r", 0}, {"g", 0}},
      {{"opacity", 0.5}, {"r", -1}, {"g", 0}, {"b", 0}},
      {{"opacity", 0.5}, {"r", 1.5}, {"g", 0}, {"b", 0}},
      {{"opacity", 0.5}, {"r", "0"}, {"g", 0}, {"b", 0}},
      {{"opacity", "0.5"}, {"r", 0}, {"g", 0}, {"b", 0}},
      {{"opacity", nullptr}, {"r", 0}, {"g", 0}, {"b", 0}},
      {{"opacity", 0.5}, {"R", 0}, {"g", 0}, {"b", 0}},
      json::array(),
  };
  for (const auto& args : rejected) {
    const auto answer = call("set_window_opacity", args);
    ASSERT_FALSE(answer) << args;
    EXPECT_NE(answer.error().find("invalid args"), std::string::npos) << answer.error();
  }
  // Of several bad keys, the first in argument order is named.
  EXPECT_EQ(call("set_window_opacity", {{"opacity", "x"}, {"g", 0}}).error(),
            "invalid args `opacity` for command `set_window_opacity`: expected a number");
  EXPECT_EQ(call("set_window_opacity", {{"opacity", 1}, {"g", 0}}).error(),
            "invalid args `r` for command `set_window_opacity`: missing required key");
  EXPECT_EQ(overlay.window_background_, (platform::Rgba{0, 0, 0, 204})) << "window unchanged";
  EXPECT_EQ(overlay.calls_.size(), 2u) << "no rejected call reached the window";

  // A whole number written as a float is still an integer; extra keys are ignored.
  EXPECT_TRUE(call("set_window_opacity",
                   {{"opacity", 1}, {"r", 255.0}, {"g", 0}, {"b", 0}, {"extra", "x"}}));
  EXPECT_EQ(overlay.page_background_, (platform::Rgba{255, 0, 0, 255}));
}

TEST_F(Bridge, ShellCommandsAnswerEveryWindow) {
  for (const char* sender : kAllLabels) {
    EXPECT_TRUE(call("get_start_minimized", {}, sender)) << sender;
  }
  EXPECT_EQ(call("get_start_minimized").value(), json(false));
  EXPECT_EQ(call("set_start_minimized", {{"enabled", true}}).value(), json(nullptr));
  EXPECT_EQ(call("get_start_minimized").value(), json(true));
  EXPECT_FALSE(call("set_start_minimized", {{"enabled", "true"}}));
  EXPECT_FALSE(call("set_start_minimized"));
  EXPECT_EQ(call("get_start_minimized").value(), json(true));

  EXPECT_TRUE(call("toggle_window_visibility"));
  EXPECT_FALSE(overlay.visible_);
  desktop.close_window("main");
  EXPECT_EQ(call("toggle_window_visibility").error(), "Window not found");
  EXPECT_EQ(call("set_window_opacity", {{"opacity", 0}, {"r", 0}, {"g", 0}, {"b", 0}}).error(),
            "Window not found");
}

TEST_F(Bridge, UnknownCommandsAreRejected) {
  for (const char* name : {"no_such_command", "", "Toggle_Window_Visibility", "shell:fs.read"}) {
    const auto answer = call(name);
    ASSERT_FALSE(answer) << name;
    EXPECT_NE(answer.error().find("not found"), std::string::npos);
  }
}

TEST_F(Bridge, BuiltInCommandsFollowThePermissionTable) {
  // Which sender may use which built-in command; the label comes from the shell, not the page.
  struct Case {
    const char* command;
    json args;
    std::set<std::string> allowed;
  };
  const Case cases[] = {
      {bridge::kListen, {{"event", "timer-toast-show"}}, {"main", "timer-toast"}},
      {bridge::kUnlisten, {{"event", "timer-toast-show"}, {"id", 99}}, {"main", "timer-toast"}},
      {bridge::kConfirm, {{"message", "Sure?"}}, {"main"}},
      {bridge::kAsk, {{"message", "Update?"}}, {"main"}},
      {bridge::kOpen, {{"url", "https://example.org/download"}}, {"main"}},
  };
  for (const auto& c : cases) {
    for (const char* sender : kAllLabels) {
      std::optional<platform::Result<json>> answer;
      app.handle({sender, c.command, c.args}, [&](auto r) { answer = r; });
      const bool dialog_pending = !answer && !desktop.dialogs_.empty();
      const bool accepted = dialog_pending || (answer && answer->has_value());
      EXPECT_EQ(accepted, c.allowed.contains(sender)) << c.command << " from " << sender;
      if (!accepted) {
        EXPECT_NE(answer->error().find("not allowed"), std::string::npos) << answer->error();
      }
      desktop.dialogs_.clear();
    }
  }
  EXPECT_EQ(desktop.opened_urls_.size(), 1u) << "only main's open went through";
}

TEST_F(Bridge, DialogsAnswerLaterWithTheUsersChoice) {
  std::vector<platform::Result<json>> answers;
  const auto collect = [&](platform::Result<json> r) { answers.push_back(std::move(r)); };
  app.handle({"main",
              bridge::kConfirm,
              {{"message", "This will clear the whole canvas. Are you sure?"},
               {"title", "Clear canvas"},
               {"kind", "warning"},
               {"okButtonLabel", "Clear"},
               {"cancelButtonLabel", "Cancel"}}},
             collect);
  app.handle({"main", bridge::kAsk, {{"message", "New version"}}}, collect);
  ASSERT_EQ(desktop.dialogs_.size(), 2u);
  EXPECT_TRUE(answers.empty());

  const auto& confirm = desktop.dialogs_[0].request;
  EXPECT_EQ(confirm.title, "Clear canvas");
  EXPECT_EQ(confirm.kind, "warning");
  EXPECT_EQ(confirm.accept_label, "Clear");
  const auto& ask = desktop.dialogs_[1].request;
  EXPECT_EQ(ask.accept_label, "Yes");
  EXPECT_EQ(ask.reject_label, "No");

  desktop.dialogs_[0].answer(true);
  desktop.dialogs_[1].answer(false);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].value(), json(true));
  EXPECT_EQ(answers[1].value(), json(false));

  EXPECT_FALSE(call(bridge::kConfirm, {{"title", "no message"}}));
  EXPECT_FALSE(call(bridge::kConfirm, {{"message", "m"}, {"title", 3}}));
  EXPECT_TRUE(desktop.dialogs_.size() == 2u) << "bad requests open no dialog";
}

TEST(UrlPolicy, OpensOnlyPlainMailTelAndWebLinks) {
  for (const char* ok :
       {"https://example.org/download", "http://example.org", "HTTPS://x.y/",
        "https://example.org/a%20b?q=%C3%A9#top", "https://example.org/search?q=a@b",
        "mailto:someone@example.org", "mailto:a@b.c?subject=Hi%20there&body=x&cc=c@d.e&BCC=f@g.h",
        "mailto:?to=a@b.c", "mailto:a@b.c?", "tel:+441234", "https://example.org/%FF"}) {
    EXPECT_TRUE(bridge::check_openable_url(ok)) << ok;
  }
  struct Case {
    std::string url;
    const char* reason;
  };
  const Case refused[] = {
      {"file:///etc/passwd", "only mailto:, tel:, http: and https: links open"},
      {"javascript:alert(1)", "only mailto:"},
      {"data:text/html,x", "only mailto:"},
      {"ftp://example.org", "only mailto:"},
      {"smb://host/share", "only mailto:"},
      {"x-scheme-handler:https://a", "only mailto:"},
      {"example.org", "only mailto:"},
      {"", "it is empty"},
      {"https:", "it names no host"},
      {"https:///etc/passwd", "it names no host"},
      {"http:example.org", "it names no host"},
      {"mailto:", "it names no address"},
      {"tel:", "it names no number"},
      {"http://user:secret@host/", "it carries user info"},
      {"https://good.example@evil.example/", "it carries user info"},
      {"https://evil.example\\@good.example/", "it carries user info"},
      {"https://evil.example\\.good.example/", "its host is malformed"},
      {"https://example.org/a b", "it contains whitespace"},
      {"https://example.org/\n", "it contains a control character"},
      {std::string("https://example.org/\0x", 22), "it contains a control character"},
      {"https://example.org/%0d%0aSet-Cookie:x",
       "it contains a control character (percent-encoded)"},
      {"mailto:a@b.c?body=%00", "it contains a control character (percent-encoded)"},
      {"https://example.org/%C2%85", "it contains a control character (percent-encoded)"},
      {"https://example.org/\u202Egpj.exe", "it contains a bidirectional formatting character"},
      {"https://example.org/%E2%80%AEgpj.exe", "bidirectional formatting character (percent"},
      {"https://example.org/%e2%81%a6x", "bidirectional formatting character (percent"},
      {"https://example.org/\xff", "it is not valid UTF-8"},
      {"mailto:?attach=/root/.ssh/id_rsa", "its query names \"attach\""},
      {"mailto:a@b.c?subject=x&Attachment=a", "its query names \"attachment\""},
      {"mailto:a@b.c?%61ttach=a", "its query names \"attach\""},
      {"mailto:a@b.c?body=x&from=me", "(only subject, body, cc, bcc, to)"},
  };
  for (const auto& c : refused) {
    const auto answer = bridge::check_openable_url(c.url);
    ASSERT_FALSE(answer) << c.url;
    EXPECT_NE(answer.error().find(c.reason), std::string::npos) << answer.error();
    EXPECT_TRUE(answer.error().starts_with("not allowed to open url ")) << answer.error();
    EXPECT_EQ(answer.error().find('\0'), std::string::npos) << "quoted, never cut";
  }
}

TEST_F(Bridge, ErrorsQuoteReceivedTextWithHiddenCharactersEscaped) {
  using namespace std::string_literals;
  desktop.add_window(cursor_highlight_window_config());
  struct Case {
    std::string name;
    json args;
    std::string error;
  };
  const Case cases[] = {
      {"set_cursor_highlight_color",
       {{"color", "#ff00\0ff"s}},
       "Invalid hex color: #ff00\\u0000ff"},
      {"set_cursor_highlight_color",
       {{"color", "#ff\u202E0000"}},
       "Invalid hex color: #ff\\u202e0000"},
      {"no\0such"s, json::object(), "command no\\u0000such not found"},
      {"x\n\x1b[2J", json::object(), "command x\\u000a\\u001b[2J not found"},
      {bridge::kOpen,
       {{"url", "tel:1\0"s}},
       "not allowed to open url tel:1\\u0000: it contains a control character"},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.name, c.args);
    ASSERT_FALSE(answer) << c.error;
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_EQ(bridge::printable("a\x7f\xc2\x9f\xe2\x80\x8f\xff\xc0\x80 ok é"),
            "a\\u007f\\u009f\\u200f\\xff\\xc0\\x80 ok é");
}

TEST_F(Bridge, OnlyCommandsCarryingDrawingsTakeLargeMessages) {
  for (const char* large : {"import_workspace", "save_page", "patch_page", "put_file"}) {
    EXPECT_EQ(app.message_size_limit(large), bridge::kLargeMessageBytes) << large;
  }
  for (const char* small : {"load_workspace", "save_chats", "get_files", "start_timer",
                            "shell:dialog.confirm", "no_such_command", ""}) {
    EXPECT_EQ(app.message_size_limit(small), bridge::kSmallMessageBytes) << small;
  }
}

TEST_F(Bridge, OpenerRefusesOtherSchemesAndNamedPrograms) {
  EXPECT_FALSE(call(bridge::kOpen, {{"url", "file:///etc/passwd"}}));
  EXPECT_FALSE(call(bridge::kOpen, {{"url", "javascript:alert(1)"}}));
  EXPECT_EQ(call(bridge::kOpen, {{"url", "mailto:?attach=/root/.ssh/id_rsa"}}).error(),
            "not allowed to open url mailto:?attach=/root/.ssh/id_rsa: its query names \"attach\" "
            "(only subject, body, cc, bcc, to)");
  EXPECT_FALSE(call(bridge::kOpen, {{"url", "https://example.org"}, {"with", "/bin/sh"}}));
  EXPECT_TRUE(call(bridge::kOpen, {{"url", "mailto:a@b.c"}, {"with", nullptr}}));
  EXPECT_EQ(desktop.opened_urls_, std::vector<std::string>{"mailto:a@b.c"});
}

TEST_F(Bridge, EventsReachSubscribedWindowsOnlyUntilTheyLeave) {
  auto& toast = desktop.add_window(timer_toast_window_config());
  auto& ring = desktop.add_window(cursor_highlight_window_config());
  const auto toast_id = call(bridge::kListen, {{"event", "timer-toast-show"}}, "timer-toast");
  ASSERT_TRUE(toast_id);
  ASSERT_TRUE(call(bridge::kListen, {{"event", "show-settings"}}, "main"));
  ASSERT_TRUE(call(bridge::kListen, {{"event", "show-settings"}}, "main"));
  EXPECT_FALSE(call(bridge::kListen, {{"event", "timer-toast-show"}}, "cursor-highlight"));

  auto& events = app.state().events;
  events.emit(desktop, "show-settings", nullptr);
  EXPECT_EQ(overlay.scripts_.size(), 1u) << "one delivery per window, however many listeners";
  EXPECT_TRUE(toast.scripts_.empty());
  events.emit(desktop, "timer-toast-show", nullptr);
  EXPECT_EQ(toast.scripts_.size(), 1u);
  EXPECT_TRUE(ring.scripts_.empty());

  // Another window cannot end the toast's subscription with its id.
  EXPECT_TRUE(call(bridge::kUnlisten, {{"event", "timer-toast-show"}, {"id", *toast_id}}, "main"));
  events.emit(desktop, "timer-toast-show", nullptr);
  EXPECT_EQ(toast.scripts_.size(), 2u);

  EXPECT_TRUE(
      call(bridge::kUnlisten, {{"event", "timer-toast-show"}, {"id", *toast_id}}, "timer-toast"));
  events.emit(desktop, "timer-toast-show", nullptr);
  EXPECT_EQ(toast.scripts_.size(), 2u);

  app.page_reset("main");
  events.emit(desktop, "show-settings", nullptr);
  EXPECT_EQ(overlay.scripts_.size(), 1u) << "a reloaded page starts with no subscriptions";

  // A window that is gone, or fails to evaluate, does not stop delivery to the others.
  ASSERT_TRUE(call(bridge::kListen, {{"event", "e"}}, "main"));
  ASSERT_TRUE(call(bridge::kListen, {{"event", "e"}}, "timer-toast"));
  toast.failures["evaluate"] = "gone";
  events.emit(desktop, "e", 1);
  EXPECT_EQ(overlay.scripts_.size(), 2u);
}

TEST(EmitScript, PayloadsCannotBreakOutOfTheScript) {
  const json payload = {{"text", "a'b\"c\\d\u2028e\u2029f</script><script>alert(1)"}};
  const auto script = bridge::emit_script("show-settings", payload);
  EXPECT_EQ(script.find("</"), std::string::npos);
  EXPECT_EQ(script.find('\''), script.find("a'b") + 1);  // only inside the JSON string
  EXPECT_EQ(script.find("\xe2\x80\xa8"), std::string::npos) << "U+2028 must be escaped";
  EXPECT_NE(script.find("\\u2028"), std::string::npos);
  EXPECT_TRUE(script.starts_with("window.__inkveilEmit?.(\"show-settings\", {"));

  // The escaped JSON still decodes to the same payload.
  const auto open = script.find(", ") + 2;
  const auto close = script.rfind(");");
  std::string body = script.substr(open, close - open);
  EXPECT_EQ(json::parse(body), payload);

  // Invalid UTF-8 in a payload is replaced, not thrown.
  EXPECT_NO_THROW(bridge::emit_script("e", json(std::string("\xff\xfe"))));
}

}  // namespace
}  // namespace inkveil

// The command line: parsing, the single-instance identity, and what each action does to a
// started app.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/bridge/builtin_commands.h"
#include "shell/instance_id.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using testing::emitted;
using testing::StartedApp;

// The vector holds views, not text, so whatever a caller puts in it must outlive the call.
platform::Result<CommandLine> parse(std::vector<std::string_view> args) {
  return parse_command_line(args);
}

TEST(CommandLine, ParsesModesAndActions) {
  using Mode = CommandLine::Mode;
  // One row is the arguments as typed and the whole CommandLine they must give, so a field set by
  // mistake fails the comparison too.
  struct Case {
    std::vector<std::string_view> args;
    CommandLine expected;
  };
  // No arguments must give a default CommandLine. The timer rows cover both spellings, "--timer 5"
  // and "--timer=999", and both ends of the accepted range, 1 and 999.
  const Case cases[] = {
      {{}, {}},
      {{"--help"}, {.mode = Mode::help, .action = std::nullopt}},
      {{"-h"}, {.mode = Mode::help, .action = std::nullopt}},
      {{"--version"}, {.mode = Mode::version, .action = std::nullopt}},
      {{"--toggle"},
       {.mode = Mode::run, .action = RemoteAction{"toggle", std::nullopt, std::nullopt}}},
      {{"--toggle-disc"},
       {.mode = Mode::run, .action = RemoteAction{"toggle-disc", std::nullopt, std::nullopt}}},
      {{"--timer", "5"}, {.mode = Mode::run, .action = RemoteAction{"timer", 5, std::nullopt}}},
      {{"--timer=999"}, {.mode = Mode::run, .action = RemoteAction{"timer", 999, std::nullopt}}},
      {{"--timer", "1"}, {.mode = Mode::run, .action = RemoteAction{"timer", 1, std::nullopt}}},
      {{"--quit"}, {.mode = Mode::run, .action = RemoteAction{"quit", std::nullopt, std::nullopt}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    // The first row has no arguments, so the failure message must not index args[0] unchecked.
    ASSERT_TRUE(parsed) << (c.args.empty() ? "" : c.args[0]) << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << (c.args.empty() ? "" : c.args[0]);
  }
  // This walks the action table itself, so an added action is covered without a new row here. The
  // table's flags decide which value to append: an option that takes minutes gets "3", one that
  // takes a file gets "out.png".
  for (const auto& spec : kRemoteActions) {
    const std::string option = "--" + std::string(spec.name);
    std::vector<std::string_view> args{option};
    if (spec.takes_minutes) args.push_back("3");
    if (spec.takes_file) args.push_back("out.png");
    const auto parsed = parse(args);
    ASSERT_TRUE(parsed) << option;
    EXPECT_EQ(parsed->action->name, spec.name);
  }
}

TEST(CommandLine, RefusesBadInputWithOneLineNamingIt) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // The timer rows sit just outside the range (0 and 1000), carry trailing text (5m) or exceed 32
  // bits (99999999999), which must be refused and not wrapped. "-5" after --timer is read as its
  // value, not as another option. "--timer=" has an empty value and gets the range message, while
  // a bare "--timer" is told that the value is missing.
  const Case cases[] = {
      {{"--nope"}, "unknown option --nope (see inkveil --help)"},
      {{"-x"}, "unexpected argument \"-x\" (see inkveil --help)"},
      {{"file.txt"}, "unexpected argument \"file.txt\" (see inkveil --help)"},
      {{"--timer", "0"}, "--timer takes whole minutes from 1 to 999, not \"0\""},
      {{"--timer", "1000"}, "--timer takes whole minutes from 1 to 999, not \"1000\""},
      {{"--timer", "abc"}, "--timer takes whole minutes from 1 to 999, not \"abc\""},
      {{"--timer", "5m"}, "--timer takes whole minutes from 1 to 999, not \"5m\""},
      {{"--timer", "-5"}, "--timer takes whole minutes from 1 to 999, not \"-5\""},
      {{"--timer", "99999999999"},
       "--timer takes whole minutes from 1 to 999, not \"99999999999\""},
      {{"--timer="}, "--timer takes whole minutes from 1 to 999, not \"\""},
      {{"--timer"}, "--timer needs MINUTES from 1 to 999"},
      {{"--toggle=1"}, "--toggle takes no value"},
      {{"--toggle", "--quit"}, "one action at a time: --toggle and --quit"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed) << c.args[0];
    EXPECT_EQ(parsed.error(), c.error);
    EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
  }
}

TEST(CommandLine, HelpNamesEveryAction) {
  const auto help = help_text();
  for (const auto& spec : kRemoteActions) {
    // The trailing space matters: without it "--toggle" would be found inside "--toggle-disc", and
    // a missing entry would go unnoticed.
    EXPECT_NE(help.find("--" + std::string(spec.name) + " "), std::string::npos) << spec.name;
  }
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_TRUE(help.ends_with('\n'));
}

// The plain app id belongs to the default data folder, however that is spelled; another folder
// gets the id plus a suffix, so two instances with separate data don't take each other for the
// same one.
TEST(InstanceId, OneInstancePerDataFolder) {
  fake::TempDir temp;
  const auto home = temp.path() / "home";
  const auto other = temp.path() / "other";
  std::filesystem::create_directories(home / ".local" / "share");
  std::filesystem::create_directories(other);
  std::filesystem::create_directory_symlink(other, temp.path() / "link");
  const std::string app_id = "app.inkveil.Inkveil";

  // An empty data folder means the default under home. The next three calls spell that same folder
  // out, with a trailing slash and with a ".." detour, and must not produce a suffix.
  EXPECT_EQ(instance_id(app_id, "", home), app_id);
  EXPECT_EQ(instance_id(app_id, home / ".local" / "share", home), app_id);
  EXPECT_EQ(instance_id(app_id, home / ".local" / "share/", home), app_id);
  EXPECT_EQ(instance_id(app_id, home / ".local" / ".." / ".local" / "share", home), app_id);

  const auto separate = instance_id(app_id, other, home);
  EXPECT_NE(separate, app_id);
  EXPECT_TRUE(separate.starts_with(app_id + ".Data_")) << separate;
  // The suffix is ".Data_", 6 characters, followed by 16 more, so the 19 characters of this app id
  // grow to 41.
  EXPECT_EQ(separate.size(), app_id.size() + 6 + 16);
  EXPECT_EQ(instance_id(app_id, other, home), separate) << "stable";
  EXPECT_EQ(instance_id(app_id, temp.path() / "link", home), separate) << "links resolved";
  // A folder that does not exist yet must still get an id of its own, since there is nothing on
  // disk to resolve.
  EXPECT_NE(instance_id(app_id, temp.path() / "not-yet", home), separate);
}

class RemoteActions : public StartedApp {};

// The steps share one app and build on each other: the second toggle needs the overlay hidden by
// the first, and the pause and reset need the countdown started before them.
TEST_F(RemoteActions, EachActionChangesWhatItShould) {
  ASSERT_TRUE(overlay.visible_);
  // The braces hold the action's name, minutes and file. The last argument is false for an app
  // already running and true when the action arrives with a fresh start.
  ASSERT_TRUE(perform({"toggle", std::nullopt, std::nullopt}, false));
  EXPECT_FALSE(overlay.visible_);
  ASSERT_TRUE(perform({"toggle", std::nullopt, std::nullopt}, false));
  EXPECT_TRUE(overlay.visible_);

  ASSERT_TRUE(perform({"toggle-ring", std::nullopt, std::nullopt}, false));
  EXPECT_TRUE(app.state().cursor_highlight.enabled());
  ASSERT_TRUE(perform({"toggle-disc", std::nullopt, std::nullopt}, false));
  EXPECT_TRUE(app.state().cursor_circle_highlight.enabled());
  ASSERT_TRUE(perform({"toggle-ring", std::nullopt, std::nullopt}, false));
  EXPECT_FALSE(app.state().cursor_highlight.enabled());

  // Checked beforehand so that the later check proves it was the timer action, not the app's
  // start, that loaded the toast's page.
  ASSERT_FALSE(desktop.window("timer-toast")->page_loaded_);
  ASSERT_TRUE(perform({"timer", 5, std::nullopt}, false));
  EXPECT_EQ(tray().title_, "05:00");
  EXPECT_TRUE(desktop.window("timer-toast")->page_loaded_) << "the toast listens before the end";
  ASSERT_TRUE(perform({"timer-pause", std::nullopt, std::nullopt}, false));
  EXPECT_TRUE(app.state().tray.timer.paused);
  ASSERT_TRUE(perform({"timer-reset", std::nullopt, std::nullopt}, false));
  EXPECT_FALSE(app.state().tray.timer.running);

  // Drops the events of the steps above, so the comparison below sees just the two that follow.
  take_events();
  ASSERT_TRUE(perform({"shortcuts", std::nullopt, std::nullopt}, false));
  ASSERT_TRUE(perform({"settings", std::nullopt, std::nullopt}, false));
  EXPECT_EQ(take_events(),
            (std::vector<std::string>{emitted("show-shortcuts"), emitted("show-settings")}));
}

// An action arriving over the bus has not been through the command-line parser, so the range is
// checked again here: missing, 0, -1 and 1000 minutes all fail.
TEST_F(RemoteActions, BadValuesFromTheBusAreRefusedAndChangeNothing) {
  for (const std::optional<std::int32_t> minutes :
       {std::optional<std::int32_t>{}, std::optional<std::int32_t>{0},
        std::optional<std::int32_t>{-1}, std::optional<std::int32_t>{1000}}) {
    const auto done = perform({"timer", minutes, std::nullopt}, false);
    ASSERT_FALSE(done);
    EXPECT_NE(done.error().find("from 1 to 999"), std::string::npos);
  }
  // Checked after all four attempts: a refused value must not leave a countdown or a tray title
  // behind.
  EXPECT_FALSE(app.state().tray.timer.running);
  EXPECT_FALSE(tray().title_);
  EXPECT_EQ(perform({"nope", std::nullopt, std::nullopt}, false),
            platform::fail("unknown action nope"));
  EXPECT_EQ(perform({"timer-pause", std::nullopt, std::nullopt}, false),
            platform::fail("No timer running"));
}

// With a fresh start, toggle means show, not flip: a second one leaves the overlay visible, where
// a running app would hide it.
TEST_F(RemoteActions, AFreshStartForToggleShowsTheOverlayEvenWhenStartedMinimized) {
  ASSERT_TRUE(overlay.hide());
  ASSERT_TRUE(perform({"toggle", std::nullopt, std::nullopt}, true));
  EXPECT_TRUE(overlay.visible_);
  ASSERT_TRUE(perform({"toggle", std::nullopt, std::nullopt}, true));
  EXPECT_TRUE(overlay.visible_);
}

TEST_F(RemoteActions, AFreshStartKeepsThePagesEventUntilThePageListens) {
  // Forgetting the window drops its subscriptions, which is the state of a page that has not
  // loaded far enough to listen.
  app.state().events.forget_window("main");
  ASSERT_TRUE(perform({"settings", std::nullopt, std::nullopt}, true));
  EXPECT_TRUE(overlay.visible_);
  EXPECT_EQ(take_events(), std::vector<std::string>{});

  // Listening releases the event held since the action ran. Had it been sent at once, the page
  // would have missed it and the settings would not open.
  app.handle({"main", bridge::kListen, {{"event", "show-settings"}}},
             [](const platform::Result<testing::json>&) {});
  EXPECT_EQ(take_events(), std::vector<std::string>{emitted("show-settings")});
}

TEST_F(RemoteActions, QuitSavesThePageFirstAndAnswersOnceItEnds) {
  // The outcome is an optional status: nullopt means the caller has no answer yet, which differs
  // from a status that reports failure.
  const auto outcome = start_action({"quit", std::nullopt, std::nullopt});
  EXPECT_EQ(*outcome, std::nullopt) << "the caller waits for the page to save";
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
  // This is the script the quit action ran in the overlay's page. Its answer lets the quit go on,
  // so the caller's success and exit status 0 both come after it.
  overlay.script_calls_.at(0).answer(testing::json(true));
  EXPECT_EQ(*outcome, platform::Status{});
  EXPECT_EQ(desktop.quit_status_, 0);
}

}  // namespace
}  // namespace inkveil

namespace inkveil {
namespace {

using testing::emitted;
using testing::json;

TEST(CommandLine, ExportPageTakesAnImageFile) {
  // The ending is matched without regard to case and taken from the last dot, so "a.b.png" is a
  // png. It must belong to the final path component and follow a name, which rules out "dir.png/x"
  // and a bare ".png".
  const std::pair<std::string, platform::Result<std::string>> formats[] = {
      {"out.png", "png"},
      {"/tmp/Shot.SVG", "svg"},
      {"a.b.png", "png"},
      {"out.gif",
       platform::fail("--export-page takes a FILE ending in .png or .svg, not \"out.gif\"")},
      {".png", platform::fail("--export-page takes a FILE ending in .png or .svg, not \".png\"")},
      {"/tmp/.svg",
       platform::fail("--export-page takes a FILE ending in .png or .svg, not \"/tmp/.svg\"")},
      {"dir.png/x",
       platform::fail("--export-page takes a FILE ending in .png or .svg, not \"dir.png/x\"")},
  };
  for (const auto& [file, format] : formats) EXPECT_EQ(export_format_of(file), format) << file;

  for (const auto& args :
       {std::vector<std::string_view>{"--export-page", "out.png"}, {"--export-page=out.png"}}) {
    const auto parsed = parse_command_line(args);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->action->file, "out.png");
  }
  EXPECT_EQ(parse_command_line(std::vector<std::string_view>{"--export-page"}),
            platform::fail("--export-page needs a FILE"));
  // A wrong ending already fails while parsing, before any app is asked to export.
  EXPECT_FALSE(parse_command_line(std::vector<std::string_view>{"--export-page", "x.jpg"}));
}

class PageExport : public testing::StartedApp {
 protected:
  std::filesystem::path file = home.path() / "out.png";
  std::string png = "iVBORw0KGgoAAAAN";  // a PNG signature and a little more
};

// Follows one export from request to file: the app emits an event with an id, the page answers
// through finish_export with that id, and then the waiting caller hears the result.
TEST_F(PageExport, WritesTheOverlayPagesImageAndTellsTheCallerOnceWritten) {
  // Until the page subscribes to the event nobody could answer, so the request fails at once
  // instead of waiting for the deadline. It uses up no id either: the next request is number 1.
  EXPECT_EQ(perform({"export-page", std::nullopt, file.string()}, false),
            platform::fail("cannot export the page to " + file.string() +
                           ": the overlay's page is not ready to export yet"));
  app.state().events.subscribe("main", "export-page");
  take_events();
  const auto outcome = start_action({"export-page", std::nullopt, file.string()});
  EXPECT_EQ(take_events(),
            (std::vector<std::string>{emitted("export-page", json{{"id", 1}, {"format", "png"}})}))
      << "the page hears an id and a format, never the file";
  EXPECT_FALSE(outcome->has_value()) << "waits for the page";
  // An answer with an unknown id must leave the pending request alone, as the next call shows by
  // completing it.
  EXPECT_FALSE(call("finish_export", {{"id", 2}, {"data", png}})) << "no such request";
  EXPECT_EQ(call("finish_export", {{"id", 1}, {"data", png}}).value(), json(file.string()));
  EXPECT_EQ(*outcome, platform::Status{});
  std::ifstream in(file, std::ios::binary);
  // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(1, 3), "PNG");
  EXPECT_FALSE(call("finish_export", {{"id", 1}, {"data", png}})) << "answered once";
}

// Each failure has to show up in three places: the page's own call, the waiting caller and the
// instance's error output.
TEST_F(PageExport, TellsTheCallerWhyNothingWasWritten) {
  app.state().events.subscribe("main", "export-page");
  std::int64_t id = 0;
  const auto unwritable = home.path() / "missing" / "out.png";
  // The page reports a problem, sends data that is refused (twice), or sends a good image for a
  // folder that does not exist.
  const std::pair<std::filesystem::path, json> cases[] = {
      {file, json{{"error", "The page has nothing drawn on it."}}},
      {file, json{{"data", "PHN2Zz4="}}},
      {file, json{{"data", "not base64"}}},
      {unwritable, json{{"data", png}}},
  };
  for (const auto& [target, answer] : cases) {
    errors.clear();
    const auto outcome = start_action({"export-page", std::nullopt, target.string()});
    json args = answer;
    // Requests are numbered from 1 in each app, and every pass makes one, so the counter stays in
    // step with the app's ids.
    args["id"] = ++id;
    EXPECT_FALSE(call("finish_export", args)) << answer.dump();
    const auto why = "cannot export the page to " + target.string();
    ASSERT_TRUE(outcome->has_value()) << answer.dump();
    // The first star follows the pointer, the second opens the optional, leaving the status
    // itself.
    ASSERT_FALSE(**outcome);
    EXPECT_TRUE((*outcome)->error().starts_with(why)) << (*outcome)->error();
    ASSERT_EQ(errors.size(), 1U) << answer.dump();
    EXPECT_EQ(errors[0], "inkveil: " + (*outcome)->error()) << "the instance's own output too";
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  EXPECT_FALSE(perform({"export-page", std::nullopt, std::nullopt}, false));
}

TEST_F(PageExport, APageThatNeverAnswersFailsTheExportAfterTheDeadline) {
  app.state().events.subscribe("main", "export-page");
  const auto outcome = start_action({"export-page", std::nullopt, file.string()});
  // Stops one millisecond short of the deadline, so the next step proves the limit is exact and
  // not merely reached at some point.
  desktop.advance(kExportAnswerTimeout - std::chrono::milliseconds(1));
  EXPECT_FALSE(outcome->has_value());
  desktop.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ(*outcome, platform::fail("cannot export the page to " + file.string() +
                                     ": the overlay's page did not answer within 30 s"));
  EXPECT_FALSE(call("finish_export", {{"id", 1}, {"data", png}})) << "a late answer is refused";
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace inkveil

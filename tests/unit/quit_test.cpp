// Quitting never loses a drawing: the overlay page stores what is pending within a bound, and
// what it cannot store goes to the recovery file, told on stderr and in the exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/recovery_file.h"
#include "tests/unit/app_fixture.h"
#include "tray/tray_menu.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::json;
using testing::StartedApp;

using Quit = StartedApp;

// Gives an empty string for a file that cannot be opened, so a missing recovery file shows up as a
// text that differs from the expected one.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fake window holds each script call until the test answers it, and time moves only through
// advance(), so the state in the middle of a save can be looked at without waiting.
TEST_F(Quit, WaitsForThePagesSavesSayingSoThenExitsWithZero) {
  select("quit");
  ASSERT_EQ(overlay.script_calls_.size(), 1u);
  // A page that has not set the hook yields undefined, which the script turns into true: there is
  // nothing to wait for, and it counts as saved.
  EXPECT_EQ(overlay.script_calls_[0].body,
            "return await window.__inkveilBeforeQuit?.({budgetMs: 9000}) ?? true");
  EXPECT_EQ(tray().title_, "Saving…");
  EXPECT_EQ(menu().item(std::string(kQuitId)).text, "Saving…");
  EXPECT_FALSE(menu().item(std::string(kQuitId)).enabled);
  // One millisecond short of the limit, so the quit is still the page's to decide.
  desktop.advance(kQuitSaveTimeout - 1ms);
  EXPECT_EQ(desktop.quit_status_, std::nullopt) << "still saving";

  app.request_quit();  // e.g. SIGTERM meanwhile
  EXPECT_EQ(overlay.script_calls_.size(), 1u) << "one save is enough";

  overlay.script_calls_[0].answer(json(true));
  EXPECT_EQ(desktop.quit_status_, 0);
  // Goes past the save timeout after the answer has come. A timer still acting then would put a
  // second quit into the journal.
  desktop.advance(15s);
  EXPECT_EQ(std::count(desktop.journal().begin(), desktop.journal().end(), "quit 0"), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Quit, KeepsWhatThePageCouldNotStoreInTheRecoveryFile) {
  const auto file = home.path() / kRecoveryFileName;
  const std::string kept = R"({"version":1,"pages":[{"chatId":"c"}],"files":[],"list":null})";
  app.request_quit();
  // An answer that is a string instead of true is the record of what could not be stored. It
  // reaches the file character for character, without being formatted anew.
  overlay.script_calls_[0].answer(json(kept));
  EXPECT_EQ(desktop.quit_status_, kQuitUnsavedStatus);
  EXPECT_EQ(read_text(file), kept);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("kept in " + file.string()), std::string::npos) << errors[0];
}

TEST_F(Quit, EveryRemoteQuitGetsTheQuitsOutcome) {
  const RemoteAction quit{"quit", std::nullopt, std::nullopt};
  // Each outcome stays empty until the quit is decided, so a remote caller waits as long as the
  // page does.
  const auto first = start_action(quit);
  const auto second = start_action(quit);  // asked again while the page saves
  EXPECT_EQ(overlay.script_calls_.size(), 1u);
  overlay.script_calls_[0].answer(json(R"({"version":1,"pages":[],"files":[],"list":null})"));
  // Two layers are checked: the optional tells whether the caller was answered at all, and the
  // status inside it tells whether the quit went well.
  for (const auto& outcome : {first, second}) {
    ASSERT_TRUE(outcome->has_value());
    ASSERT_FALSE(**outcome) << "the drawings went to the recovery file, not the store";
    EXPECT_NE((*outcome)->error().find("kept in"), std::string::npos) << (*outcome)->error();
  }
  EXPECT_EQ(perform(quit, false), platform::Status{}) << "after the quit, at once";
}

TEST_F(Quit, ExitsNonZeroWhenThePageCannotSayOrNeverAnswers) {
  app.request_quit();
  overlay.script_calls_[0].answer(platform::fail("ReferenceError: x is not defined"));
  EXPECT_EQ(desktop.quit_status_, kQuitUnsavedStatus);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ReferenceError"), std::string::npos);

  // The first application has already quit, so the silent page gets a desktop and an application
  // of its own.
  fake::FakeDesktop other(home.path());
  auto& page = other.add_window(main_window_config());
  std::vector<std::string> lines;
  Application stuck(other, [&lines](const std::string& line) { lines.push_back(line); });
  stuck.request_quit();
  other.advance(kQuitSaveTimeout - 1ms);
  EXPECT_EQ(other.quit_status_, std::nullopt);
  // The last millisecond reaches the limit exactly, and that alone ends the wait.
  other.advance(1ms);
  EXPECT_EQ(other.quit_status_, kQuitUnsavedStatus);
  page.script_calls_[0].answer(json(true));  // too late: nothing more happens
  EXPECT_EQ(std::count(other.journal().begin(), other.journal().end(), "quit 0"), 0);
  EXPECT_EQ(lines.size(), 1u);
}

// A desktop without a window has no page that could hold unsaved drawings, so the quit is clean
// and needs no time to pass.
TEST_F(Quit, WithoutAnOverlayExitsAtOnce) {
  fake::FakeDesktop bare;
  Application closed(bare);
  closed.request_quit();
  EXPECT_EQ(bare.quit_status_, 0);
}

TEST(QuitCutShort, SaysTheDrawingsWereNotConfirmed) {
  fake::FakeDesktop desktop;
  desktop.add_window(main_window_config());
  std::vector<std::string> lines;
  // Held in an optional so that the test can destroy the application at a chosen moment, while the
  // desktop and the collected lines live on.
  std::optional<Application> app(std::in_place, desktop,
                                 [&lines](const std::string& line) { lines.push_back(line); });
  app->request_quit();
  app.reset();  // the main loop ended some other way meanwhile
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("may be lost"), std::string::npos) << lines[0];
}

TEST(QuitAnswer, ThatComesAfterTheApplicationIsGoneIsDropped) {
  fake::FakeDesktop desktop;
  auto& overlay = desktop.add_window(main_window_config());
  std::optional<Application> app(std::in_place, desktop);
  app->request_quit();
  app.reset();
  // The window belongs to the desktop and outlives the application, and so does the pending
  // callback. It must notice that its application is gone and do nothing.
  overlay.script_calls_.at(0).answer(json(true));
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
  // The same holds for the save timeout, which may still be pending on the desktop.
  desktop.advance(kQuitSaveTimeout);
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
}

}  // namespace
}  // namespace inkveil

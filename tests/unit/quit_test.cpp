// Quitting never loses a drawing: the overlay page saves first, within a bound.
#include <gtest/gtest.h>

#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::json;
using testing::StartedApp;

using Quit = StartedApp;

TEST_F(Quit, WaitsForThePagesSaveThenExitsWithZero) {
  select("quit");
  ASSERT_EQ(overlay.script_calls_.size(), 1u);
  EXPECT_EQ(overlay.script_calls_[0].body, "return await window.__inkveilBeforeQuit?.() ?? true");
  desktop.advance(2s);
  EXPECT_EQ(desktop.quit_status_, std::nullopt) << "still saving";

  app.request_quit();  // e.g. SIGTERM meanwhile
  EXPECT_EQ(overlay.script_calls_.size(), 1u) << "one save is enough";

  overlay.script_calls_[0].answer(json(true));
  EXPECT_EQ(desktop.quit_status_, 0);
  desktop.advance(5s);
  EXPECT_EQ(std::count(desktop.journal().begin(), desktop.journal().end(), "quit 0"), 1);
}

TEST_F(Quit, GivesUpWaitingAfterTheBound) {
  app.request_quit();
  desktop.advance(kQuitSaveTimeout - 1ms);
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
  desktop.advance(1ms);
  EXPECT_EQ(desktop.quit_status_, 0);

  overlay.script_calls_[0].answer(json(true));  // too late: nothing more happens
  EXPECT_EQ(std::count(desktop.journal().begin(), desktop.journal().end(), "quit 0"), 1);
}

TEST_F(Quit, ExitsAtOnceWithoutAnOverlayOrOnAScriptError) {
  app.request_quit();
  overlay.script_calls_[0].answer(platform::fail("ReferenceError: x is not defined"));
  EXPECT_EQ(desktop.quit_status_, 0);

  fake::FakeDesktop bare;
  Application closed(bare);
  closed.request_quit();
  EXPECT_EQ(bare.quit_status_, 0);
}

TEST(QuitAnswer, ThatComesAfterTheApplicationIsGoneIsDropped) {
  fake::FakeDesktop desktop;
  auto& overlay = desktop.add_window(main_window_config());
  std::optional<Application> app(std::in_place, desktop);
  app->request_quit();
  app.reset();
  overlay.script_calls_.at(0).answer(json(true));
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
  desktop.advance(kQuitSaveTimeout);
  EXPECT_EQ(desktop.quit_status_, std::nullopt);
}

}  // namespace
}  // namespace inkveil

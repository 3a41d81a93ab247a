/*
 * Drives the tray's countdown through the same bridge commands a page would call, with time moving
 * only when a test advances the fake desktop. Each one-second pass lowers the remaining time, and
 * the tests read the result from the tray title, the menu, the emitted events and the status
 * command. Tests drain the events left by earlier steps before comparing, because the queue keeps
 * everything since the last read. The final test compares the desktop's journal, which fixes the
 * order of the finishing steps.
 */
#include "tray/countdown.h"

#include <gtest/gtest.h>

#include "tests/unit/app_fixture.h"
#include "tray/timer_state.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using testing::emitted;
using testing::json;
using testing::StartedApp;

// Minutes are not carried into hours, so 3600 seconds give "60:00", and they grow past two digits
// when needed: 5999 is "99:59" and 6000 is "100:00".
TEST(TimerTitle, IsZeroPaddedMinutesAndSecondsWithoutACap) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {300, "05:00"},  {59, "00:59"},    {1, "00:01"},   {90, "01:30"},
      {3600, "60:00"}, {6000, "100:00"}, {5999, "99:59"}};
  for (const auto& [seconds, title] : cases) EXPECT_EQ(format_timer_title(seconds), title);
}

using Countdown = StartedApp;

// The first pass already reaches zero, so the end events replace the tick: no page sees a tick
// with 0, and the title is removed instead of showing "00:00".
TEST_F(Countdown, OneSecondEndsAtTheNextPassWithoutATick) {
  ASSERT_TRUE(call("start_timer", {{"seconds", 1}}));
  EXPECT_EQ(tray().title_, "00:01");
  take_events();
  desktop.advance(1s);
  EXPECT_EQ(take_events(),
            (std::vector<std::string>{emitted("timer-toast-show"), emitted("timer-done")}));
  EXPECT_EQ(tray().title_, std::nullopt);
  EXPECT_EQ(call("get_timer_status").value(),
            json({{"running", false}, {"paused", false}, {"remaining_secs", 0}}));
}

TEST_F(Countdown, StepsOncePerSecondAndPausesAndResumes) {
  ASSERT_TRUE(call("start_timer", {{"seconds", 90}}));
  EXPECT_EQ(tray().title_, "01:30");
  for (int expected : {89, 88, 87}) {
    desktop.advance(1s);
    EXPECT_EQ(take_events(), std::vector<std::string>{emitted("timer-tick", expected)});
    EXPECT_EQ(tray().title_, format_timer_title(expected));
  }
  desktop.advance(500ms);
  EXPECT_TRUE(take_events().empty()) << "nothing between passes";

  ASSERT_TRUE(call("pause_timer"));
  EXPECT_EQ(menu().item("timer_pause").text, "Resume Timer");
  // Ten seconds is a whole number of passes, so the half second already elapsed before the pause
  // still counts afterwards.
  desktop.advance(10s);
  EXPECT_TRUE(take_events().empty());
  EXPECT_EQ(tray().title_, "01:27");

  // The same command resumes a paused countdown. Half a second later the next pass falls due and
  // takes 87 to 86.
  ASSERT_TRUE(call("pause_timer"));
  desktop.advance(500ms);  // the pass keeps its own rhythm
  EXPECT_EQ(take_events(), std::vector<std::string>{emitted("timer-tick", 86)});
  EXPECT_EQ(call("get_timer_status").value(),
            json({{"running", true}, {"paused", false}, {"remaining_secs", 86}}));
}

TEST_F(Countdown, CommandsReportTheirErrorsAndChangeNothing) {
  EXPECT_EQ(call("pause_timer").error(), "No timer running");
  EXPECT_TRUE(call("reset_timer")) << "reset while idle succeeds";
  EXPECT_EQ(call("start_timer", {{"seconds", 0}}).error(), "Duration must be positive");
  EXPECT_EQ(call("start_timer", {{"seconds", -5}}).error(), "Duration must be positive");
  // The limit of 359999 seconds is 5999 minutes and 59 seconds, so 360000 is the first value
  // refused.
  EXPECT_EQ(call("start_timer", {{"seconds", 360000}}).error(),
            "Invalid duration: 360000 seconds (at most 359999)");
  // A whole number written as a float passes as an integer and then fails the range check. The
  // values below fail earlier, as arguments: a fraction, a string, numbers too large for a signed
  // 64-bit integer, and a missing key.
  EXPECT_EQ(call("start_timer", {{"seconds", 1e15}}).error(),
            "Invalid duration: 1000000000000000 seconds (at most 359999)");
  for (const json& args :
       {json{{"seconds", 1.5}}, json{{"seconds", "60"}}, json{{"seconds", 1e300}},
        json{{"seconds", 18446744073709551615u}}, json::object()}) {
    const auto answer = call("start_timer", args);
    ASSERT_FALSE(answer) << args;
    EXPECT_NE(answer.error().find("invalid args"), std::string::npos) << answer.error();
  }
  EXPECT_EQ(tray().title_, std::nullopt);
  EXPECT_TRUE(menu().item("start_timer").enabled);
  EXPECT_EQ(call("get_timer_status").value(),
            json({{"running", false}, {"paused", false}, {"remaining_secs", 0}}));

  ASSERT_TRUE(call("start_timer", {{"seconds", 6000}}));
  EXPECT_EQ(tray().title_, "100:00");
  ASSERT_TRUE(call("start_timer", {{"seconds", 359999}}));
  EXPECT_EQ(tray().title_, "5999:59") << "the longest countdown";
  ASSERT_TRUE(call("start_timer", {{"seconds", 300}}));
  EXPECT_EQ(tray().title_, "05:00") << "a new start replaces the countdown";
  // Two seconds from 300 leave 298, which also shows that the replaced countdown no longer takes
  // its own steps.
  desktop.advance(2s);
  EXPECT_EQ(call("get_timer_status").value()["remaining_secs"], 298);
}

// Compares the serialized text, since comparing JSON objects would not notice a change in key
// order.
TEST(TimerStatus, KeepsItsKeysInOrder) {
  EXPECT_EQ(timer_status({.remaining_secs = 42, .running = true, .paused = true}).dump(),
            R"({"running":true,"paused":true,"remaining_secs":42})");
}

TEST_F(Countdown, FinishRunsEveryStepInOrder) {
  ASSERT_TRUE(call("start_timer", {{"seconds", 2}}));
  desktop.advance(1s);
  // Clears what the start and the first tick wrote, leaving just the pass that ends the countdown.
  desktop.clear_journal();
  desktop.advance(1s);
  // The comparison is exact, so a step added to the finish must be added here in its place. The
  // toast is shown before its event is sent, and each event reaches the main page before the
  // toast's.
  const std::vector<std::string> expected = {
      // back to idle, title cleared
      "tray title ", "tray remove_title",
      // heartbeat: its first frame at once, then its timer
      "tray title ", "tray remove_title", "tray icon 22x22", "timer 250ms",
      // the menu back to idle
      "menu enable start_timer", "menu enable timer_test_1m", "menu enable timer_5",
      "menu enable timer_10", "menu enable timer_15", "menu enable timer_25",
      "menu enable timer_45", "menu enable timer_60", "menu disable timer_pause",
      "menu text timer_pause Pause Timer", "menu disable timer_reset",
      // sound, notification, toast
      "spawn /bin/sh", "notify Inkveil Timer / Time's up!", "timer-toast show",
      "main evaluate " + emitted("timer-toast-show"),
      "timer-toast evaluate " + emitted("timer-toast-show"),
      "main evaluate " + emitted("timer-done"), "timer-toast evaluate " + emitted("timer-done")};
  EXPECT_EQ(desktop.journal(), expected);
  EXPECT_TRUE(toast->visible_);
}

}  // namespace
}  // namespace inkveil

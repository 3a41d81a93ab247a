/*
 * Checks that an action survives being written as command-line arguments and read back, and that
 * malformed arguments are refused with an exact message. Both tests read against kSpecs, which
 * says whether an action takes nothing, a whole number or a text. Reading has three outcomes: no
 * action, an error, or the call.
 */
#include "platform/gtk/action_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkveil::gtk {
namespace {

const std::vector<ActionSpec> kSpecs = {
    {.name = "toggle"},
    {.name = "timer", .takes_int = true},
    {.name = "export-page", .takes_string = true},
};

TEST(ActionArguments, WhatALaunchSendsTheRunningInstanceReadsBack) {
  const ActionCall calls[] = {
      {.name = "toggle", .value = std::nullopt, .text = std::nullopt},
      {.name = "timer", .value = 999, .text = std::nullopt},
      {.name = "export-page", .value = std::nullopt, .text = "/tmp/--toggle 2.png"},
  };
  for (const auto& call : calls) {
    const auto read = read_action_arguments(action_arguments(call), kSpecs);
    // The outer optional is empty when there is no action, the inner result when reading failed;
    // both must hold before the dereferences below.
    ASSERT_TRUE(read && *read) << call.name;
    EXPECT_EQ((*read)->name, call.name);
    EXPECT_EQ((*read)->value, call.value);
    EXPECT_EQ((*read)->text, call.text);
  }
  EXPECT_EQ(read_action_arguments({}, kSpecs), std::nullopt) << "a plain start";
}

TEST(ActionArguments, RefusesWhatNoLaunchOfOursSends) {
  // The last case is all digits but exceeds a 32-bit int, and gets the same message as "5m".
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--nope"}, "unknown option --nope"},
      {{"toggle"}, "unknown option toggle"},
      {{"--toggle", "1"}, "--toggle takes no value"},
      {{"--timer"}, "--timer takes one value"},
      {{"--timer", "5m"}, "--timer takes a whole number, not 5m"},
      {{"--timer", "99999999999"}, "--timer takes a whole number, not 99999999999"},
  };
  for (const auto& [arguments, why] : cases) {
    EXPECT_EQ(read_action_arguments(arguments, kSpecs), platform::fail(why)) << why;
  }
}

}  // namespace
}  // namespace inkveil::gtk

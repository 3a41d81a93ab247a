// The recovery file: a later quit's record joins one not restored yet, an unreadable one is set
// aside, and the page's two commands read and remove it.
#include "shell/recovery_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using testing::json;
using testing::StartedApp;

using RecoveryFile = StartedApp;

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds a record with one page of the chat "c" and one deleted page. A null list stands for a
// quit that had no list to save.
json record(const std::string& page, const json& list, const std::string& deleted) {
  return {{"version", 1},
          {"pages", json::array({{{"chatId", "c"}, {"page", {{"id", page}}}}})},
          {"files", json::array()},
          {"list", list},
          {"deletedPages", json::array({deleted})},
          {"deletedChats", json::array()}};
}

// Joining puts the older entries before the newer ones in pages and deletedPages. The list is a
// single value instead: a null one in the newer record leaves the older in place.
TEST_F(RecoveryFile, ALaterQuitJoinsTheRecordNotRestoredYet) {
  const auto file = home.path() / kRecoveryFileName;
  ASSERT_TRUE(keep_recovery(file, record("p1", {{"activeChatId", "old"}}, "x").dump()));
  ASSERT_TRUE(keep_recovery(file, record("p2", nullptr, "y").dump()));
  const auto joined = json::parse(read_text(file));
  EXPECT_EQ(joined["pages"][0]["page"]["id"], "p1");
  EXPECT_EQ(joined["pages"][1]["page"]["id"], "p2") << "the newer restored last";
  EXPECT_EQ(joined["deletedPages"], json::array({"x", "y"}));
  EXPECT_EQ(joined["list"]["activeChatId"], "old") << "the newer had no list of its own";
}

TEST_F(RecoveryFile, OneThatCannotBeReadIsSetAsideNotLost) {
  const auto file = home.path() / kRecoveryFileName;
  // The temporary stream is closed at the end of this statement, so the cut-off text is on disk
  // before keep_recovery() looks at it.
  std::ofstream(file) << "{half";
  ASSERT_TRUE(keep_recovery(file, record("p", nullptr, "x").dump()));
  EXPECT_EQ(json::parse(read_text(file))["pages"][0]["page"]["id"], "p");
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
    // Only the start of the name is compared, since what follows the hyphen differs from run to
    // run.
    if (entry.path().filename().string().starts_with("workspace.recovery.json.unreadable-")) {
      EXPECT_EQ(read_text(entry.path()), "{half");
      ++aside;
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(RecoveryFile, ThePageReadsAndRemovesIt) {
  // Having nothing to restore is the normal case, so the command succeeds with null instead of
  // failing.
  EXPECT_EQ(call("load_recovery").value(), json(nullptr));
  const auto file = home.path() / kRecoveryFileName;
  // This record has no pages at all and comes back as the same text, so with no earlier file the
  // text is stored as it is given.
  ASSERT_TRUE(keep_recovery(file, R"({"version":1})"));
  const auto offered = call("load_recovery").value();
  EXPECT_EQ(offered["path"], file.string());
  EXPECT_EQ(offered["text"], R"({"version":1})");
  EXPECT_EQ(call("remove_recovery").value(), json(nullptr));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(call("remove_recovery").value(), json(nullptr)) << "gone already counts as removed";

  // A FIFO in its place is refused, not waited on.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until somebody writes to it. Getting an answer here
  // at all is part of the check, and the error must name the path.
  const auto refused = call("load_recovery");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find(file.string()), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace inkveil

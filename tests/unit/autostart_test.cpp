// "Start at login": the autostart entry written, read back and removed.
#include "shell/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using testing::StartedApp;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StartAtLogin : public StartedApp {
 protected:
  std::filesystem::path entry() const { return autostart_path(desktop); }
};

TEST_F(StartAtLogin, SwitchWritesAndRemovesTheEntryThroughTheBridge) {
  EXPECT_EQ(entry(), home.path() / "config" / "autostart" / "app.inkveil.Inkveil.desktop");
  EXPECT_EQ(call("get_start_at_login"), testing::json(false));

  ASSERT_EQ(call("set_start_at_login", {{"enabled", true}}), testing::json(nullptr));
  EXPECT_EQ(contents(entry()), autostart_entry("/opt/inkveil/bin/inkveil"));
  EXPECT_NE(contents(entry()).find("\nExec=/opt/inkveil/bin/inkveil\n"), std::string::npos);
  EXPECT_EQ(call("get_start_at_login"), testing::json(true));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry().parent_path()), {}), 1);

  ASSERT_EQ(call("set_start_at_login", {{"enabled", true}}), testing::json(nullptr));
  ASSERT_EQ(call("set_start_at_login", {{"enabled", false}}), testing::json(nullptr));
  EXPECT_FALSE(std::filesystem::exists(entry()));
  EXPECT_EQ(call("get_start_at_login"), testing::json(false));
  ASSERT_EQ(call("set_start_at_login", {{"enabled", false}}), testing::json(nullptr))
      << "removing an absent entry is no error";

  EXPECT_FALSE(call("set_start_at_login", {{"enabled", "yes"}}));
  std::optional<platform::Result<testing::json>> from_toast;
  app.handle({kTimerToastLabel, "set_start_at_login", {{"enabled", true}}},
             [&](platform::Result<testing::json> r) { from_toast = r; });
  ASSERT_TRUE(from_toast && !*from_toast) << "main window only";
  EXPECT_FALSE(std::filesystem::exists(entry()));
}

TEST_F(StartAtLogin, ReflectsAnEntryMadeOutsideTheApp) {
  std::filesystem::create_directories(entry().parent_path());
  std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nExec=inkveil\n";
  EXPECT_EQ(call("get_start_at_login"), testing::json(true));
  std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nExec=inkveil\nHidden=true\n";
  EXPECT_EQ(call("get_start_at_login"), testing::json(false)) << "Hidden=true means removed";
}

TEST_F(StartAtLogin, LeavesAnythingButARegularFileAlone) {
  std::filesystem::create_directories(entry().parent_path());
  ASSERT_EQ(mkfifo(entry().c_str(), 0600), 0);
  EXPECT_EQ(call("get_start_at_login"), testing::json(false)) << "never blocks on a FIFO";
  for (const bool enabled : {true, false}) {
    const auto set = call("set_start_at_login", {{"enabled", enabled}});
    ASSERT_FALSE(set);
    EXPECT_NE(set.error().find("not a regular file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(entry()));
  }
}

TEST_F(StartAtLogin, ExecNamesTheInstalledCommandOrQuotesTheBuildTreePath) {
  struct Case {
    std::filesystem::path self;
    std::string exec;
  };
  const Case cases[] = {
      {"/home/me/src/inkveil/build/inkveil", "/home/me/src/inkveil/build/inkveil"},
      {"/home/me/my talks/build/inkveil", "\"/home/me/my talks/build/inkveil\""},
      {"/tmp/100%/$HOME\\\"x`/inkveil", "\"/tmp/100%%/\\$HOME\\\\\\\"x\\`/inkveil\""},
  };
  for (const auto& c : cases) {
    desktop.executable_ = c.self;
    EXPECT_EQ(autostart_exec(desktop), c.exec) << c.self;
  }

  // An installed copy: the inkveil on PATH is this program.
  const auto bin = home.path() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "inkveil") << "binary";
  desktop.executable_ = bin / "inkveil";
  desktop.programs["inkveil"] = bin / "inkveil";
  EXPECT_EQ(autostart_exec(desktop), "inkveil");
  std::ofstream(bin / "other") << "binary";
  desktop.programs["inkveil"] = bin / "other";
  EXPECT_EQ(autostart_exec(desktop), (bin / "inkveil").string()) << "another inkveil on PATH";
}

}  // namespace
}  // namespace inkveil

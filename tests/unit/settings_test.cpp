#include "shell/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "shell/atomic_file.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using fake::FakeDesktop;
using fake::TempDir;

void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string slurp(const std::filesystem::path& path) { return read_file(path).value(); }

TEST(SettingsParse, AcceptsOnlyWellFormedObjects) {
  struct Case {
    const char* text;
    std::optional<bool> expected;  // nullopt: rejected
  };
  const Case cases[] = {
      {"{}", false},
      {"{\"start_minimized\": true}", true},
      {"{\"start_minimized\": false, \"theme\": \"dark\"}", false},
      {"{\"start_minimized\": true, \"extra\": {\"start_minimized\": 1}}", true},
      {"{\"start_minimized\": true}\n  \t", true},
      {"{\"start_minimized\": \"true\"}", std::nullopt},
      {"{\"start_minimized\": 1}", std::nullopt},
      {"{\"start_minimized\": tru", std::nullopt},
      {"{\"start_minimized\": true} x", std::nullopt},
      {"{\"start_minimized\": true, \"start_minimized\": false}", std::nullopt},
      {"{\"start_minimized\": true, \"theme\": 1, \"theme\": 2}", true},
      {"[]", std::nullopt},
      {"", std::nullopt},
      {"{\"k\": \"\xff\"}", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_settings(c.text);
    if (c.expected) {
      ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
      EXPECT_EQ(parsed->start_minimized, *c.expected) << c.text;
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }
}

TEST(SettingsFile, ReadsDefaultsWhenMissingOrBroken) {
  TempDir home;
  const auto folder = home.path() / "data" / "app";
  FakeDesktop desktop(folder);
  EXPECT_FALSE(get_start_minimized(desktop));
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the folder is made on every call";

  for (const char* broken : {"", "{\"start_minimized\": \"yes\"}", "{\"start_minimized\": tr"}) {
    write(folder / "settings.json", broken);
    EXPECT_FALSE(get_start_minimized(desktop)) << broken;
    EXPECT_EQ(slurp(folder / "settings.json"), broken) << "a bad file is left as it is";
  }

  std::filesystem::remove(folder / "settings.json");
  std::filesystem::create_directory(folder / "settings.json");
  EXPECT_FALSE(get_start_minimized(desktop)) << "a folder in the file's place";
}

TEST(SettingsFile, WritesThePrettyFormAndDropsUnknownKeys) {
  TempDir home;
  const auto folder = home.path() / "not" / "yet" / "there";
  FakeDesktop desktop(folder);

  ASSERT_TRUE(set_start_minimized(desktop, true));
  EXPECT_EQ(slurp(folder / "settings.json"), "{\n  \"start_minimized\": true\n}");
  EXPECT_TRUE(get_start_minimized(desktop));

  write(folder / "settings.json", "{\"start_minimized\": true, \"theme\": \"dark\"}");
  EXPECT_TRUE(get_start_minimized(desktop));
  ASSERT_TRUE(set_start_minimized(desktop, false));
  EXPECT_EQ(slurp(folder / "settings.json"), "{\n  \"start_minimized\": false\n}");

  // Only the settings file remains: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST(SettingsFile, WritesThroughALinkAndKeepsThePermissions) {
  TempDir home;
  const auto folder = home.path() / "app";
  const auto dotfiles = home.path() / "dotfiles";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(dotfiles);
  write(dotfiles / "settings.json", "{}");
  std::filesystem::permissions(dotfiles / "settings.json", std::filesystem::perms(0600));
  std::filesystem::create_symlink("../dotfiles/settings.json", folder / "settings.json");

  FakeDesktop desktop(folder);
  ASSERT_TRUE(set_start_minimized(desktop, true));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "settings.json"));
  EXPECT_EQ(slurp(dotfiles / "settings.json"), "{\n  \"start_minimized\": true\n}");
  EXPECT_EQ(std::filesystem::status(dotfiles / "settings.json").permissions(),
            std::filesystem::perms(0600));
  EXPECT_TRUE(get_start_minimized(desktop));
}

TEST(SettingsFile, ReportsFolderFailuresAndKeepsTheOldFile) {
  TempDir home;
  FakeDesktop no_service(home.path());
  no_service.data_dir_error = "no data folder";
  EXPECT_FALSE(get_start_minimized(no_service));
  EXPECT_EQ(set_start_minimized(no_service, true).error(), "no data folder");

  // A plain file where the folder should be: the folder cannot be made.
  write(home.path() / "blocked", "x");
  FakeDesktop blocked(home.path() / "blocked" / "app");
  const auto result = set_start_minimized(blocked, true);
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());

  // A settings.json that is a folder cannot be replaced; nothing else is touched.
  FakeDesktop desktop(home.path() / "app");
  std::filesystem::create_directories(home.path() / "app" / "settings.json" / "inner");
  EXPECT_FALSE(set_start_minimized(desktop, true));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / "app" / "settings.json" / "inner"));
}

TEST(HexColor, AcceptsExactlyHashAndSixHexDigits) {
  for (const char* good : {"#FF8800", "#ff8800", "#000000", "#aBcDeF"}) {
    const auto accepted = validate_hex_color(good);
    ASSERT_TRUE(accepted) << good;
    EXPECT_EQ(*accepted, good);
  }
  for (const char* bad : {"#fff", "#ff880", "#ff88000", "red", "#GG0000", "#ff8800 ", "ff8800#", "",
                          "#", " #ff8800", "#ff 800"}) {
    const auto rejected = validate_hex_color(bad);
    ASSERT_FALSE(rejected) << bad;
    EXPECT_EQ(rejected.error(), std::string("Invalid hex color: ") + bad);
  }
}

}  // namespace
}  // namespace inkveil

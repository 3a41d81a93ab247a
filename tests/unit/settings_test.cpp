/*
 * Checks settings.json from its text to the store that keeps it in memory, and the check for hex
 * colours. The parse tests work on plain strings. The file tests point a fake desktop at a
 * temporary folder and compare the bytes on disk, so indentation and key order count as behaviour.
 * A load that goes wrong gives the defaults and leaves the file alone, while a save returns a
 * status whose text names the reason. Each folder is made before the desktop that uses it, and no
 * test relies on what another left behind.
 */
#include "core/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "core/atomic_file.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using fake::FakeDesktop;
using fake::TempDir;

// The temporary stream closes at the end of the statement, so the text is on disk when the helper
// returns. An existing file is emptied first, and binary mode keeps the bytes as given.
void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The limit of 1 << 30 bytes is far above what these tests write, because they also read back a
// file that is too large for the settings reader itself.
std::string slurp(const std::filesystem::path& path) { return read_file(path, 1 << 30).value(); }

// Reads the file anew on each call and gets plain settings back, not a status. A failed read
// therefore looks like the default, false.
bool get_start_minimized(const FakeDesktop& desktop) {
  return load_settings(desktop).start_minimized;
}

// Saves a whole settings object in which all other fields have their defaults. Those fields leave
// no key in the file, which is why the texts expected below hold only this one.
platform::Status set_start_minimized(const FakeDesktop& desktop, bool enabled) {
  return save_settings(desktop, {.start_minimized = enabled});
}

TEST(SettingsParse, AcceptsOnlyWellFormedObjects) {
  struct Case {
    const char* text;
    std::optional<bool> expected;  // nullopt: rejected
  };
  // The strictness is about the app's own keys. A second start_minimized is ambiguous and
  // rejected, while a doubled theme is not the app's concern. The same name inside another object
  // does not count, so its number does no harm. Blank space may follow the object, other text may
  // not, and a byte that is not valid UTF-8 spoils the whole file.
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
    // The error is printed only where success was expected, since a successful parse has none to
    // show.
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
  // Neither level of this path exists yet, so the first load has to make both.
  const auto folder = home.path() / "data" / "app";
  FakeDesktop desktop(folder);
  EXPECT_FALSE(get_start_minimized(desktop));
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the folder is made on every call";

  // Three ways to be broken: an empty file, a value of the wrong type, and a text cut off in the
  // middle. The bytes are compared afterwards because a load must not repair or replace what the
  // user may still want to mend.
  for (const char* broken : {"", "{\"start_minimized\": \"yes\"}", "{\"start_minimized\": tr"}) {
    write(folder / "settings.json", broken);
    EXPECT_FALSE(get_start_minimized(desktop)) << broken;
    EXPECT_EQ(slurp(folder / "settings.json"), broken) << "a bad file is left as it is";
  }

  std::filesystem::remove(folder / "settings.json");
  std::filesystem::create_directory(folder / "settings.json");
  EXPECT_FALSE(get_start_minimized(desktop)) << "a folder in the file's place";
}

TEST(SettingsFile, WritesThePrettyFormAndKeepsTheFilesOtherKeys) {
  TempDir home;
  const auto folder = home.path() / "not" / "yet" / "there";
  FakeDesktop desktop(folder);

  ASSERT_TRUE(set_start_minimized(desktop, true));
  // Two spaces of indentation and no line break at the end.
  EXPECT_EQ(slurp(folder / "settings.json"), "{\n  \"start_minimized\": true\n}");
  EXPECT_TRUE(get_start_minimized(desktop));

  // The file is the user's too: keys this app does not know stay, in their place.
  write(folder / "settings.json", "{\"theme\": \"dark\", \"start_minimized\": true}");
  EXPECT_TRUE(get_start_minimized(desktop));
  ASSERT_TRUE(set_start_minimized(desktop, false));
  // The changed value stays at its old place after theme, though the whole text is formatted anew.
  EXPECT_EQ(slurp(folder / "settings.json"),
            "{\n  \"theme\": \"dark\",\n  \"start_minimized\": false\n}");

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
  // The target is relative to the folder the link lies in, not to the working directory, so the
  // writer has to resolve it from there.
  std::filesystem::create_symlink("../dotfiles/settings.json", folder / "settings.json");

  FakeDesktop desktop(folder);
  ASSERT_TRUE(set_start_minimized(desktop, true));
  // Renaming a new file onto the link's own path would put a plain file in its place and leave the
  // one in dotfiles untouched. The two checks together rule that out.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "settings.json"));
  EXPECT_EQ(slurp(dotfiles / "settings.json"), "{\n  \"start_minimized\": true\n}");
  // A newly created file gets its own permissions, so the mode of the old one has to be carried
  // over. Without that a private file could become readable to others.
  EXPECT_EQ(std::filesystem::status(dotfiles / "settings.json").permissions(),
            std::filesystem::perms(0600));
  EXPECT_TRUE(get_start_minimized(desktop));
}

TEST(SettingsFile, ReportsFolderFailuresAndKeepsTheOldFile) {
  TempDir home;
  FakeDesktop no_service(home.path());
  // The desktop itself fails to name a folder. Loading hides this behind the default, while saving
  // passes the desktop's message on unchanged.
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
  // The folder inside makes this one non-empty, and finding it again afterwards shows that nothing
  // was cleared away to make room for the file.
  std::filesystem::create_directories(home.path() / "app" / "settings.json" / "inner");
  EXPECT_FALSE(set_start_minimized(desktop, true));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / "app" / "settings.json" / "inner"));
}

// What settings.json may be, and whether a write replaces it. Every case runs in a temp folder.
TEST(SettingsFile, WritesOnlyRegularFilesOrNewOnes) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> make;  // makes folder/settings.json
    const char* error;  // nullptr: written; else a part of the error
  };
  // Gives back a function that makes the link later, once the folder of its case exists. It keeps
  // only the pointer, which is fine for the string literals used here.
  const auto link_to = [](const char* target) {
    return [target](const std::filesystem::path& folder) {
      std::filesystem::create_symlink(target, folder / "settings.json");
    };
  };
  const Case cases[] = {
      {"absent", [](const auto&) {}, nullptr},
      {"regular", [](const auto& f) { write(f / "settings.json", "{}"); }, nullptr},
      {"link to a regular file",
       [](const auto& f) {
         write(f / "elsewhere.json", "{}");
         std::filesystem::create_symlink("elsewhere.json", f / "settings.json");
       },
       nullptr},
      {"FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo((f / "settings.json").c_str(), 0600), 0); },
       "it is a FIFO"},
      {"link to a FIFO",
       [](const auto& f) {
         // A FIFO without a writer blocks whoever opens it for reading in the usual way. The link
         // must not hide that, so what it leads to has to be examined before the file is opened.
         ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink("pipe", f / "settings.json");
       },
       "it links to a FIFO"},
      {"folder", [](const auto& f) { std::filesystem::create_directory(f / "settings.json"); },
       "it is a folder"},
      {"link to a folder",
       [](const auto& f) {
         std::filesystem::create_directory(f / "sub");
         std::filesystem::create_symlink("sub", f / "settings.json");
       },
       "it links to a folder"},
      {"dangling link", link_to("missing.json"), "it is a link to a missing file"},
      {"link into a missing folder", link_to("no/such/folder.json"),
       "it is a link to a missing file"},
      {"socket",
       [](const auto& f) {
         // Binding the socket creates its entry in the folder, and closing the descriptor does not
         // remove it, so a socket file stays behind for the case.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const auto path = (f / "settings.json").string();
         // The path of a Unix socket has to fit a small fixed array together with its closing
         // zero. A temporary folder with a very long name fails here instead of writing past the
         // end.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "it is a socket"},
  };
  for (const auto& c : cases) {
    TempDir home;
    const auto folder = home.path() / "app";
    std::filesystem::create_directories(folder);
    c.make(folder);
    // Asks about the entry itself and does not follow a link, so a link replaced by a plain file
    // would show as a change of type.
    const auto before = std::filesystem::symlink_status(folder / "settings.json").type();
    FakeDesktop desktop(folder);
    // Holds for every row: an absent file and an empty object mean the default, and so does
    // anything that cannot be read as a file.
    EXPECT_FALSE(get_start_minimized(desktop)) << c.name;

    const auto written = set_start_minimized(desktop, true);
    if (c.error == nullptr) {
      ASSERT_TRUE(written) << c.name << ": " << written.error();
      EXPECT_TRUE(get_start_minimized(desktop)) << c.name;
      continue;
    }
    ASSERT_FALSE(written) << c.name;
    // The message must say both what stands in the way and where, with the full path of
    // settings.json itself even when the trouble is at the far end of a link.
    EXPECT_THAT(written.error(), testing::HasSubstr(c.error)) << c.name;
    EXPECT_THAT(written.error(), testing::HasSubstr((folder / "settings.json").string())) << c.name;
    EXPECT_EQ(std::filesystem::symlink_status(folder / "settings.json").type(), before) << c.name;
    // Nothing was created beside it: no temporary, no file at a link's far end.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // The rows that expect an error put no regular file into the folder, so any found here was
      // made by the refused write. For the dangling link that would be missing.json.
      EXPECT_FALSE(entry.is_regular_file()) << c.name << ": " << entry.path();
    }
  }
}

TEST(SettingsFile, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The first text is valid JSON and fails only for its size: 24 characters, the padding and the
  // closing brace make kSettingsReadLimit + 25 bytes. The second is small but cut off.
  const Case cases[] = {
      {"over the read limit",
       "{\"start_minimized\": true" + std::string(kSettingsReadLimit, ' ') + "}"},
      {"broken", "{\"start_minimized\": tr"},
  };
  for (const auto& c : cases) {
    TempDir home;
    FakeDesktop desktop(home.path());
    write(home.path() / "settings.json", c.text);
    EXPECT_FALSE(get_start_minimized(desktop)) << c.name << ": unreadable means the defaults";
    EXPECT_EQ(slurp(home.path() / "settings.json"), c.text) << "reading leaves it alone";

    ASSERT_TRUE(set_start_minimized(desktop, true)) << c.name;
    // The copy holds the complete old text, including the part beyond the read limit, so it cannot
    // have been made from what the reader had taken in.
    EXPECT_EQ(slurp(home.path() / "settings.json.unreadable"), c.text) << c.name;
    EXPECT_TRUE(get_start_minimized(desktop)) << c.name;

    // An earlier copy kept aside is not overwritten.
    write(home.path() / "settings.json", c.text + "x");
    // The file is unreadable again, with one "x" more than before so that the two copies can be
    // told apart. The plain name is taken by now, so the second copy needs another.
    ASSERT_TRUE(set_start_minimized(desktop, false)) << c.name;
    EXPECT_EQ(slurp(home.path() / "settings.json.unreadable"), c.text) << c.name;
    int stamped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      // The hyphen at the end of the prefix leaves out the first copy, which is called just
      // settings.json.unreadable.
      if (entry.path().filename().string().starts_with("settings.json.unreadable-")) {
        EXPECT_EQ(slurp(entry.path()), c.text + "x") << c.name;
        ++stamped;
      }
    }
    EXPECT_EQ(stamped, 1) << c.name;
  }
}

TEST(SettingsStore, ReadsTheFileOnceAndFollowsItsOwnWrites) {
  TempDir home;
  FakeDesktop desktop(home.path());
  write(home.path() / "settings.json", "{\"start_minimized\": true}");
  SettingsStore store(desktop);
  // This read has to come before the file is removed, so that the value true is already in memory.
  EXPECT_TRUE(store.current().start_minimized);

  // Later reads come from memory, whatever happens to the file meanwhile.
  std::filesystem::remove(home.path() / "settings.json");
  // Reading this FIFO as settings would give the default, false, so a true after it can only come
  // from memory.
  ASSERT_EQ(::mkfifo((home.path() / "settings.json").c_str(), 0600), 0);
  EXPECT_TRUE(store.current().start_minimized);

  // The value in memory may change only once the file is written. Otherwise the app would go on
  // with a choice that is lost at the next start.
  const auto refused = store.set_start_minimized(false);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), testing::HasSubstr("it is a FIFO"));
  EXPECT_TRUE(store.current().start_minimized) << "a failed write changes nothing";

  std::filesystem::remove(home.path() / "settings.json");
  // With the FIFO gone the same store can write again, so an earlier failure does not stick. The
  // new value shows in memory and on disk.
  ASSERT_TRUE(store.set_start_minimized(false));
  EXPECT_FALSE(store.current().start_minimized);
  EXPECT_EQ(slurp(home.path() / "settings.json"), "{\n  \"start_minimized\": false\n}");
}

TEST(SettingsShortcuts, ReadsWhatIsUsableAndSaysWhatIsNot) {
  // One entry for each outcome: a key to be brought into standard form, an empty text, a key that
  // does not exist, a value that is no string, and an action the app does not know.
  const auto parsed = parse_settings(R"({"shortcuts": {
      "toggle-overlay": "<Ctrl><Alt>O",
      "toggle-ring": "",
      "toggle-disc": "<Control>NoSuchKey",
      "pass-through": 5,
      "warp-drive": "<Control>w"}})");
  ASSERT_TRUE(parsed) << parsed.error();
  // "<Ctrl><Alt>O" is stored as "<Control><Alt>o", so different spellings of one shortcut compare
  // equal. The empty text is kept as a binding of its own and is not the same as a missing entry,
  // which would mean the default.
  EXPECT_EQ(parsed->shortcuts,
            (ShortcutBindings{{"toggle-overlay", "<Control><Alt>o"}, {"toggle-ring", ""}}));
  // Each entry that cannot be used costs one line and nothing else. Where the action is known, the
  // line also names the default that applies instead, written the way a user reads it.
  EXPECT_EQ(parsed->warnings,
            (std::vector<std::string>{
                "settings.json: shortcut toggle-disc <Control>NoSuchKey ignored (Unknown key: "
                "NoSuchKey); the default Ctrl+Shift+X is used",
                "settings.json: shortcut pass-through is not a string; the default Ctrl+Shift+G "
                "is used",
                "settings.json: unknown shortcut action warp-drive ignored"}));

  // A list where an object belongs drops all the shortcuts with a single line, yet the file as a
  // whole still counts as read. A doubled key is treated more strictly, since it is unclear which
  // of the two is meant.
  const auto not_an_object = parse_settings(R"({"shortcuts": ["<Control>o"]})");
  ASSERT_TRUE(not_an_object);
  EXPECT_TRUE(not_an_object->shortcuts.empty());
  EXPECT_EQ(not_an_object->warnings.size(), 1u);
  EXPECT_FALSE(parse_settings(R"({"shortcuts": {}, "shortcuts": {}})")) << "ambiguous";
}

TEST(SettingsShortcuts, RoundTripKeepsTheOtherKeysAndDropsAnEmptySet) {
  TempDir home;
  FakeDesktop desktop(home.path());
  write(home.path() / "settings.json",
        R"({"theme": {"accent": "teal"}, "shortcuts": {"toggle-ring": "<Control>r"}, "x": 1})");
  SettingsStore store(desktop);
  // The new set replaces the old one as a whole and is not merged into it, so toggle-ring, which
  // it does not name, disappears from the file.
  ASSERT_TRUE(store.set_shortcuts({{"toggle-overlay", "<Control><Alt>o"}, {"toggle-disc", ""}}));
  // Inside shortcuts the actions are sorted by name, whatever order they were given in. The keys
  // already in the file keep their places, theme and x included, and start_minimized is new, so it
  // comes last even though it only holds the default.
  EXPECT_EQ(slurp(home.path() / "settings.json"), R"({
  "theme": {
    "accent": "teal"
  },
  "shortcuts": {
    "toggle-disc": "",
    "toggle-overlay": "<Control><Alt>o"
  },
  "x": 1,
  "start_minimized": false
})");
  // Reading the file back gives the same bindings as the store holds in memory, so nothing changes
  // its form on the way.
  EXPECT_EQ(load_settings(desktop).shortcuts, store.current().shortcuts);

  // An empty set takes the key out instead of leaving an empty object, so a file without own
  // shortcuts looks as if there had never been any.
  ASSERT_TRUE(store.set_shortcuts({}));
  EXPECT_EQ(slurp(home.path() / "settings.json"), R"({
  "theme": {
    "accent": "teal"
  },
  "x": 1,
  "start_minimized": false
})");
}

TEST(SettingsAtStart, ReadsTheTwoChoicesAndWritesOnlyTheOtherOne) {
  // A missing key and the spelled-out default mean the same. The doubled key rejects the file even
  // though each of its values is valid.
  const std::pair<const char*, std::optional<AtStart>> cases[] = {
      {"{}", AtStart::fresh_chat},
      {R"({"at_start": "fresh-chat"})", AtStart::fresh_chat},
      {R"({"at_start": "last-page"})", AtStart::last_page},
      {R"({"at_start": "last-page", "at_start": "fresh-chat"})", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = parse_settings(text);
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
    if (expected) {
      EXPECT_EQ(parsed->at_start, *expected) << text;
      EXPECT_TRUE(parsed->warnings.empty()) << text;
    }
  }
  // An unusable choice is ignored with a line; the rest of the file still counts.
  for (const char* text : {R"({"at_start": "Last-Page", "start_minimized": true})",
                           R"({"at_start": true, "start_minimized": true})"}) {
    // The names are matched exactly, so "Last-Page" is as unusable as a value that is no string.
    // Unlike a wrong start_minimized, this does not spoil the file.
    const auto parsed = parse_settings(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->at_start, AtStart::fresh_chat) << text;
    EXPECT_TRUE(parsed->start_minimized) << text;
    ASSERT_EQ(parsed->warnings.size(), 1u) << text;
    EXPECT_NE(parsed->warnings[0].find("at_start"), std::string::npos);
  }

  TempDir home;
  FakeDesktop desktop(home.path());
  write(home.path() / "settings.json", R"({"theme": "dark", "start_minimized": true})");
  SettingsStore store(desktop);
  ASSERT_TRUE(store.set_at_start(AtStart::last_page));
  // The new key goes to the end, while theme and start_minimized keep their places and values.
  EXPECT_EQ(slurp(home.path() / "settings.json"),
            "{\n  \"theme\": \"dark\",\n  \"start_minimized\": true,\n  \"at_start\": "
            "\"last-page\"\n}");
  EXPECT_EQ(load_settings(desktop).at_start, AtStart::last_page);
  // The default is the file without the key, as before the choice existed.
  ASSERT_TRUE(store.set_at_start(AtStart::fresh_chat));
  // Going back to the default removes the key, so the text differs from the one written at the
  // start of this part only in its formatting.
  EXPECT_EQ(slurp(home.path() / "settings.json"),
            "{\n  \"theme\": \"dark\",\n  \"start_minimized\": true\n}");
}

TEST(HexColor, AcceptsExactlyHashAndSixHexDigits) {
  for (const char* good : {"#FF8800", "#ff8800", "#000000", "#aBcDeF"}) {
    const auto accepted = validate_hex_color(good);
    ASSERT_TRUE(accepted) << good;
    // The text comes back as it was given, with the case of its letters unchanged.
    EXPECT_EQ(*accepted, good);
  }
  // Covers too few and too many digits, letters beyond F, a missing or misplaced hash and spaces
  // around or inside. Both "ff8800#" and "#ff 800" have the right length of seven, so counting
  // characters alone would let them through.
  for (const char* bad : {"#fff", "#ff880", "#ff88000", "red", "#GG0000", "#ff8800 ", "ff8800#", "",
                          "#", " #ff8800", "#ff 800"}) {
    const auto rejected = validate_hex_color(bad);
    ASSERT_FALSE(rejected) << bad;
    // The rejected text is repeated exactly, spaces included, and for an empty one the message
    // ends after the colon and the space.
    EXPECT_EQ(rejected.error(), std::string("Invalid hex color: ") + bad);
  }
}

}  // namespace
}  // namespace inkveil

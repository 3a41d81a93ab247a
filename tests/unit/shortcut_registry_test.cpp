/*
 * Drives the shortcut commands through a started application on a fake desktop, then compares the
 * places that must agree: the combinations the desktop holds, the tray menu's labels, the events
 * sent to pages and settings.json. A combination listed in the desktop's shortcut_errors fails to
 * register with the given text, and press() acts as the user's key. The common thread is that a
 * refused change leaves the earlier state in force. The start-up test builds its own application,
 * because its settings file has to exist before start().
 */
#include "shell/shortcut_registry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/atomic_file.h"
#include "shell/shortcut_commands.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using bridge::json;
using testing::StartedApp;

// Both are in canonical spelling because they are compared as plain strings with what the desktop
// holds. The first is toggle-overlay's default; the second belongs to no action by default.
constexpr const char* kD = "<Control><Shift>d";
constexpr const char* kAltO = "<Control><Alt>o";
constexpr const char* kHeld = "the combination is held by another application";

class ShortcutRebinding : public StartedApp {
 protected:
  // The base class has to start the application before its state can be subscribed to. Taking the
  // events at the end empties the queue, so a test sees just those it causes itself.
  void SetUp() override {
    StartedApp::SetUp();
    app.state().events.subscribe("main", std::string(kShortcutsChangedEvent));
    take_events();
  }
  // A failed read gives "(none)", which lets a test tell that nothing was saved.
  std::string file() const {
    return read_file(home.path() / "settings.json", 1 << 20).value_or("(none)");
  }
  // "(missing)" keeps an absent action apart from a cleared one, whose accelerator is "".
  std::string accelerator_of(const json& list, const std::string& id) {
    for (const auto& entry : list) {
      if (entry["id"] == id) return entry["accelerator"].get<std::string>();
    }
    return "(missing)";
  }
};

TEST_F(ShortcutRebinding, ANewCombinationTakesOverAtOnceAndIsSaved) {
  const auto answer =
      call("set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", "<Alt><Control>O"}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(accelerator_of(*answer, "toggle-overlay"), kAltO);
  // Guards the two indexed reads below. The old combination is released before the new one is
  // requested, and entries after these two are left open.
  ASSERT_GE(desktop.journal().size(), 2u);
  EXPECT_EQ(desktop.journal()[0], "unregister_shortcut <Control><Shift>d");
  EXPECT_EQ(desktop.journal()[1], "register_shortcut <Control><Alt>o");
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, kD), 0) << "the old combination is let go";
  EXPECT_EQ(menu().item("toggle").accelerator, "Ctrl+Alt+O");
  EXPECT_EQ(take_events(), std::vector<std::string>{
                               testing::emitted(std::string(kShortcutsChangedEvent), *answer)});

  // Comparing with the state before the key press avoids assuming whether the overlay starts out
  // visible.
  const bool visible = overlay.visible_;
  desktop.press(kAltO);
  EXPECT_NE(overlay.visible_, visible) << "the new combination toggles";
  EXPECT_NE(file().find(R"("toggle-overlay": "<Control><Alt>o")"), std::string::npos) << file();

  // Cleared: nothing registered, the file says so with an empty string.
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", ""}}));
  // Clearing and resetting differ in the file: a cleared action is stored as "", since a missing
  // entry means the default, while a reset removes the entry.
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, kAltO), 0);
  EXPECT_EQ(menu().item("toggle").accelerator, "");
  EXPECT_NE(file().find(R"("toggle-overlay": "")"), std::string::npos) << file();

  // Reset: the default is back and the file holds no shortcuts.
  ASSERT_TRUE(call("reset_shortcuts", {{"id", "toggle-overlay"}}));
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, kD), 1);
  EXPECT_EQ(file().find("shortcuts"), std::string::npos) << file();
}

TEST_F(ShortcutRebinding, ARefusedCombinationKeepsThePreviousOneHeld) {
  desktop.shortcut_errors[kAltO] = kHeld;
  const auto refused = call("set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", kAltO}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            std::string("Ctrl+Alt+O cannot be used: ") + kHeld + "; Ctrl+Shift+D is kept");
  // The failed attempt leaves no journal entry, so what remains is the release of the old
  // combination followed by taking it back.
  EXPECT_EQ(desktop.journal(), (fake::Journal{"unregister_shortcut <Control><Shift>d",
                                              "register_shortcut <Control><Shift>d"}));
  const bool visible = overlay.visible_;
  desktop.press(kD);
  EXPECT_NE(overlay.visible_, visible) << "the previous combination still works";
  EXPECT_EQ(file(), "(none)") << "nothing saved";
  EXPECT_TRUE(take_events().empty());

  // Refused before anything is touched: a duplicate names the other action.
  desktop.clear_journal();
  const auto duplicate =
      call("set_shortcut", {{"id", "pass-through"}, {"accelerator", "<Control><Shift>c"}});
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "Ctrl+Shift+C is already used by Cursor highlight");
  // An empty journal shows that the duplicate was found before the desktop was asked to release
  // anything.
  EXPECT_TRUE(desktop.journal().empty());
}

TEST_F(ShortcutRebinding, AnUnwritableFileUndoesTheChange) {
  std::filesystem::create_directory(home.path() / "settings.json");  // cannot be replaced
  const auto refused = call("set_shortcut", {{"id", "toggle-ring"}, {"accelerator", kAltO}});
  ASSERT_FALSE(refused);
  // rfind with position 0 matches only at the start, so the reason after the prefix may vary.
  EXPECT_EQ(refused.error().rfind("The shortcut could not be saved: ", 0), 0u) << refused.error();
  // The failed save has to be undone on the desktop and in the menu alike, or they would disagree
  // with the settings.
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, kAltO), 0);
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, "<Control><Shift>c"), 1);
  EXPECT_EQ(menu().item("cursor_highlight_toggle").accelerator, "Ctrl+Shift+C");
}

TEST_F(ShortcutRebinding, ResetAllBringsBackEveryDefault) {
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", kAltO}}));
  // Swapped: only possible one step at a time, through a free combination.
  EXPECT_FALSE(call("set_shortcut", {{"id", "toggle-ring"}, {"accelerator", "<Control><Shift>x"}}))
      << "the disc has it";
  // F9 is the free parking place: the disc moves there, the ring takes Ctrl+Shift+X, then the disc
  // takes Ctrl+Shift+C. Each now holds the other's default, so resetting them has to cope with
  // both combinations being in use.
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-disc"}, {"accelerator", "F9"}}));
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-ring"}, {"accelerator", "<Control><Shift>x"}}));
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-disc"}, {"accelerator", "<Control><Shift>c"}}));
  // Set only now, when next-monitor already holds this combination, so the error shows up when the
  // reset registers it again.
  desktop.shortcut_errors["<Control><Shift>m"] = kHeld;

  const auto answer = call("reset_shortcuts");
  ASSERT_TRUE(answer) << answer.error();
  // This includes next-monitor: its binding returns to the default although the desktop refuses to
  // register it.
  for (const auto& action : kShortcutActions) {
    EXPECT_EQ(accelerator_of(*answer, std::string(action.id)), action.default_accelerator);
  }
  // Six combinations in action order. Ctrl+Shift+M would stand fifth, between slash and g, and its
  // refusal does not stop those after it.
  EXPECT_EQ(desktop.shortcuts_,
            (std::vector<std::string>{kD, "<Control><Shift>c", "<Control><Shift>x",
                                      "<Control><Shift>slash", "<Control><Shift>g",
                                      "<Control><Shift>l"}));
  EXPECT_EQ((*answer)[4]["problem"], kHeld) << "next-monitor's default is taken";
  EXPECT_EQ(file().find("shortcuts"), std::string::npos) << file();
}

TEST_F(ShortcutRebinding, OnlyTheOverlayPageMayChangeThem) {
  // The optional stays empty if the callback never runs, so the check below tells "no answer" from
  // "answered with an error".
  std::optional<platform::Result<json>> answer;
  // Sent straight to the application, because the label of the sending window is what matters
  // here.
  app.handle({kTimerToastLabel, "set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", ""}}},
             [&](platform::Result<json> result) { answer = std::move(result); });
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, kD), 1);
}

// The recorder's suspension: every key reaches the page while it listens, nothing fires, and the
// combinations come back however the recording ends.
TEST_F(ShortcutRebinding, SuspendedNoneIsHeldAndResumingTakesEveryOneBack) {
  // Kept as a full list, so that resuming is checked for order and duplicates as well as for
  // presence.
  const auto all_held = desktop.shortcuts_;
  const auto suspend = [&](bool suspended) {
    const auto answer = call("suspend_global_shortcuts", {{"suspended", suspended}});
    ASSERT_TRUE(answer) << answer.error();
  };
  // Success is returned as "(taken)", so a change accepted by mistake shows up as a plain text
  // mismatch.
  const auto refusal = [&](const char* id, const char* accelerator) {
    const auto answer = call("set_shortcut", {{"id", id}, {"accelerator", accelerator}});
    return answer ? std::string("(taken)") : answer.error();
  };
  suspend(true);
  EXPECT_TRUE(desktop.shortcuts_.empty());
  suspend(true);  // a second request changes nothing
  EXPECT_TRUE(desktop.shortcuts_.empty());

  // Changes while suspended are checked like any other and held only once resumed.
  EXPECT_EQ(refusal("toggle-overlay", "<Control><Shift>x"),
            "Ctrl+Shift+X is already used by Circle highlight");
  // The desktop's own refusal still surfaces during suspension, even though no combination is held
  // at that time.
  desktop.shortcut_errors["F8"] = kHeld;
  EXPECT_EQ(refusal("next-monitor", "F8"),
            std::string("F8 cannot be used: ") + kHeld + "; Ctrl+Shift+M is kept");
  ASSERT_TRUE(call("set_shortcut", {{"id", "toggle-overlay"}, {"accelerator", kAltO}}));
  EXPECT_TRUE(desktop.shortcuts_.empty());
  // Drops the event caused by the accepted change, so the check after resuming sees only what
  // resuming sends.
  take_events();

  suspend(false);
  // Replacing in place keeps the position: the overlay's new combination is expected where
  // Ctrl+Shift+D stood.
  auto expected = all_held;
  std::ranges::replace(expected, std::string(kD), std::string(kAltO));
  EXPECT_EQ(desktop.shortcuts_, expected);
  EXPECT_TRUE(take_events().empty()) << "nothing changed for the pages";
  const bool visible = overlay.visible_;
  desktop.press(kAltO);
  EXPECT_NE(overlay.visible_, visible);

  // One taken by another application meanwhile is told as a problem.
  suspend(true);
  desktop.shortcut_errors["<Control><Shift>g"] = kHeld;
  suspend(false);
  EXPECT_EQ(std::ranges::count(desktop.shortcuts_, "<Control><Shift>g"), 0);
  // Unlike the first resume, this one sends an event, because an action now has a problem the
  // pages have to show.
  const auto events = take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find(kHeld), std::string::npos) << events[0];
}

TEST_F(ShortcutRebinding, TheOverlayPagesNextDocumentResumesThem) {
  const auto all_held = desktop.shortcuts_;
  ASSERT_TRUE(call("suspend_global_shortcuts", {{"suspended", true}}));
  // Only a new document in the main window ends the suspension; the page that asked for it is gone
  // and could no longer resume it.
  app.page_reset(kCursorCircleHighlightLabel);
  EXPECT_TRUE(desktop.shortcuts_.empty()) << "another window's page does not";
  app.page_reset(kMainLabel);
  EXPECT_EQ(desktop.shortcuts_, all_held);
  app.page_reset(kMainLabel);
  EXPECT_EQ(desktop.shortcuts_, all_held) << "nothing held twice";
}

TEST(ShortcutStartUp, TheFilesCombinationsAreRegisteredAndNamedWhenRefused) {
  fake::TempDir home;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the application reads it. It holds one valid, one cleared, one malformed and one refused
  // combination.
  std::ofstream(home.path() / "settings.json")
      << R"({"shortcuts": {"toggle-overlay": "<Control><Alt>o", "toggle-ring": "",
              "toggle-disc": "<Bogus>x", "next-monitor": "F8"}})";
  fake::FakeDesktop desktop(home.path());
  auto& overlay = desktop.add_window(main_window_config());
  desktop.shortcut_errors["F8"] = kHeld;
  std::vector<std::string> errors;
  // The errors vector is declared before the application and so outlives it, which the captured
  // reference relies on.
  Application app(desktop, [&](const std::string& line) { errors.push_back(line); });
  ASSERT_TRUE(app.start());

  // Two of the seven actions hold nothing: the ring was cleared and F8 was refused. The disc's
  // malformed entry gives way to its default.
  EXPECT_EQ(desktop.shortcuts_,
            (std::vector<std::string>{kAltO, "<Control><Shift>x", "<Control><Shift>slash",
                                      "<Control><Shift>g", "<Control><Shift>l"}));
  // Problems in the file are reported ahead of registration failures, and the cleared ring
  // produces no line.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "settings.json: shortcut toggle-disc <Bogus>x ignored (Unknown modifier "
                        "<Bogus>); the default Ctrl+Shift+X is used",
                        std::string("Failed to register global shortcut F8: ") + kHeld +
                            ". You can still use the tray icon."}));
  EXPECT_EQ(desktop.menu()->item("toggle").accelerator, "Ctrl+Alt+O");
  EXPECT_EQ(desktop.menu()->item("cursor_highlight_toggle").accelerator, "");
  const bool visible = overlay.visible_;
  desktop.press(kAltO);
  EXPECT_NE(overlay.visible_, visible);
}

}  // namespace
}  // namespace inkveil

// The consent to GNOME's keybindings: asked once, kept, and the entries following the shortcuts.
#include "shell/desktop_keybinding_consent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

// Stands in for the desktop and the user, and outlives the consents made from it. The hooks hold a
// pointer to this object, so it must stay in place while a consent may still call them.
struct Desk {
  std::vector<std::string> asked;
  std::function<void(bool)> answer;
  std::vector<std::vector<platform::DesktopKeybinding>> written;
  bool refuse = false;
  ShortcutBindings bindings = default_shortcut_bindings();

  // A further call with the same file plays the next start of the app: the consent is new, while
  // asked and written go on counting across starts.
  std::shared_ptr<DesktopKeybindingConsent> consent(const std::filesystem::path& file) {
    return std::make_shared<DesktopKeybindingConsent>(
        file, "/opt/My Apps/inkveil",
        DesktopKeybindingConsent::Hooks{
            .ask =
                [this](const platform::DialogRequest& request, std::function<void(bool)> then) {
                  asked.push_back(request.title);
                  // Held rather than called, so the test decides when the user answers and can
                  // look at the state in between.
                  answer = std::move(then);
                },
            .write = [this](const std::vector<platform::DesktopKeybinding>& entries)
                -> platform::Status {
              // Returns before the entries are recorded, so written holds just the writes that
              // succeeded.
              if (refuse) return platform::fail("dconf is read-only");
              written.push_back(entries);
              return {};
            },
            .bindings = [this]() -> const ShortcutBindings& { return bindings; }});
  }
};

std::string commands(const std::vector<platform::DesktopKeybinding>& entries) {
  std::string text;
  for (const auto& e : entries) text += e.id + "=" + e.accelerator + ":" + e.command + "\n";
  return text;
}

TEST(DesktopKeybindingConsent, AskedOnceThenKeptAndTheEntriesFollowTheShortcuts) {
  fake::TempDir folder;
  const auto file = folder.path() / "desktop-keybindings.json";
  Desk desk;
  desk.bindings["toggle-disc"] = "";
  {
    auto consent = desk.consent(file);
    consent->start();
    ASSERT_EQ(desk.asked.size(), 1U);
    EXPECT_TRUE(desk.written.empty()) << "nothing before the answer";
    desk.answer(true);
    ASSERT_EQ(desk.written.size(), 1U);
    const auto text = commands(desk.written[0]);
    // The program's path has a space in it, so the command carries it in single quotes; without
    // them it would split at "/opt/My".
    EXPECT_NE(text.find("toggle-overlay=<Control><Shift>d:'/opt/My Apps/inkveil' --toggle\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("toggle-disc="), std::string::npos) << "an id without keys has no entry";
    EXPECT_EQ(desk.written[0].size(), kShortcutActions.size() - 1);
    EXPECT_TRUE(consent->enabled());
  }
  // The next start does not ask again and writes the entries as the shortcuts are then.
  desk.bindings["toggle-overlay"] = "<Control><Alt>o";
  // The first consent is gone by now, so its answer can only come from the file.
  auto consent = desk.consent(file);
  consent->start();
  EXPECT_EQ(desk.asked.size(), 1U);
  ASSERT_EQ(desk.written.size(), 2U);
  EXPECT_NE(commands(desk.written[1]).find("toggle-overlay=<Control><Alt>o:"), std::string::npos);

  desk.bindings["pass-through"] = "<Control><Alt>p";
  consent->shortcuts_changed();
  ASSERT_EQ(desk.written.size(), 3U);
  EXPECT_NE(commands(desk.written[2]).find("pass-through=<Control><Alt>p:"), std::string::npos);

  // Off removes them all; later changes write nothing.
  ASSERT_TRUE(consent->set_enabled(false));
  ASSERT_EQ(desk.written.size(), 4U);
  // Removal is a write of an empty list, not the absence of a write, which is why the count went
  // up to 4.
  EXPECT_TRUE(desk.written[3].empty());
  consent->shortcuts_changed();
  EXPECT_EQ(desk.written.size(), 4U);
  desk.consent(file)->start();
  EXPECT_EQ(desk.asked.size(), 1U) << "a refusal is an answer too";
}

TEST(DesktopKeybindingConsent, AnUnwritableDesktopKeepsNoAnswerAndAnUnreadableFileAsksAgain) {
  fake::TempDir folder;
  const auto file = folder.path() / "desktop-keybindings.json";
  Desk desk;
  desk.refuse = true;
  auto consent = desk.consent(file);
  // No start() and no question here: switching it on directly has to pass on the desktop's error.
  const auto refused = consent->set_enabled(true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "dconf is read-only");
  EXPECT_FALSE(consent->enabled());
  // With no file left behind, a failed write cannot pass for consent at a later start.
  EXPECT_FALSE(std::filesystem::exists(file));

  // The text lacks its closing brace, so it does not parse. The temporary stream closes at the end
  // of the statement, which puts the text on disk before start() reads it.
  std::ofstream(file) << "{\"gnome_keybindings\": \"yes\"";
  desk.consent(file)->start();
  EXPECT_EQ(desk.asked.size(), 1U);
}

}  // namespace
}  // namespace inkveil

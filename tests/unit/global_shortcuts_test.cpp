/*
 * Presses the global shortcuts on a fake desktop with a clock the tests move, and checks what the
 * overlay does and which events go out. Most tests use an app already started by the fixture, with
 * its shortcuts registered. A press goes through the desktop to the shortcut's handler, which may
 * drop it as too soon or as a repeat. The last test builds the parts by hand, because refusals
 * have to be in place before registration.
 */
#include "shell/global_shortcuts.h"

#include <gtest/gtest.h>

#include "shell/shortcut_registry.h"
#include "tests/unit/app_fixture.h"

namespace inkveil {
namespace {

using namespace std::chrono_literals;
using platform::KeyEvent;
using testing::emitted;
using testing::StartedApp;

constexpr const char* kD = "<Control><Shift>d";
constexpr const char* kSlash = "<Control><Shift>slash";
constexpr const char* kM = "<Control><Shift>m";
constexpr const char* kG = "<Control><Shift>g";

using GlobalShortcuts = StartedApp;

TEST_F(GlobalShortcuts, RegisteredLastInOrderDCXSlashMGL) {
  // Compared as a list, so a changed order fails as well as a missing combination.
  EXPECT_EQ(desktop.shortcuts_,
            (std::vector<std::string>{kD, "<Control><Shift>c", "<Control><Shift>x", kSlash, kM, kG,
                                      "<Control><Shift>l"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(GlobalShortcuts, DToggleIsDebouncedFromTheLastAcceptedPress) {
  // The first press right after start counts: the record starts a second before registration.
  desktop.press(kD);
  EXPECT_FALSE(overlay.visible_);

  // Gap since the previous press → whether it toggled. Ignored presses do not move the record.
  const std::pair<std::chrono::milliseconds, bool> presses[] = {
      {200ms, false},  // 200 ms after the accepted one
      {101ms, true},   // 301 ms after it
      {300ms, false},  // exactly 300 ms
      {1ms, true},     // 301 ms
  };
  // Follows the expected state from press to press: one that counts flips it, and an ignored one
  // leaves it.
  bool visible = overlay.visible_;
  // The second press shows which time is measured from: it comes 101 ms after an ignored press but
  // 301 ms after the accepted one, and it toggles.
  for (const auto& [gap, toggles] : presses) {
    desktop.advance(gap);
    desktop.press(kD);
    if (toggles) visible = !visible;
    EXPECT_EQ(overlay.visible_, visible) << "press " << gap.count() << " ms after the previous";
    EXPECT_EQ(overlay.focused_, visible) << "showing gives focus";
  }
}

TEST_F(GlobalShortcuts, AHeldCombinationActsOnceAndTheNextKeystrokeCounts) {
  desktop.press(kD);
  ASSERT_FALSE(overlay.visible_);
  // X11 auto-repeat: the first repeat about 660 ms in, then every 40 ms, no release between.
  desktop.advance(660ms);
  // At 660 ms the debounce of 300 ms has long passed, so only the repeat mark can keep this from
  // toggling again.
  desktop.press(kD, KeyEvent::repeat);
  for (int i = 0; i < 40; ++i) {
    desktop.advance(40ms);
    desktop.press(kD, KeyEvent::repeat);
  }
  EXPECT_FALSE(overlay.visible_) << "a held combination toggles once";

  desktop.advance(120ms);  // released, then pressed again
  // Just 120 ms after the last repeat, yet it counts: repeats do not restart the debounce, and the
  // accepted press is 2380 ms back (660 + 40 * 40 + 120).
  desktop.press(kD);
  EXPECT_TRUE(overlay.visible_);
}

TEST_F(GlobalShortcuts, SlashShowsTheOverlayThenAnnouncesTheShortcuts) {
  overlay.visible_ = false;
  desktop.press(kSlash);
  EXPECT_TRUE(overlay.visible_ && overlay.focused_);
  EXPECT_EQ(take_events(), std::vector<std::string>{emitted("show-shortcuts")});

  desktop.press(kSlash, KeyEvent::repeat);
  EXPECT_TRUE(take_events().empty()) << "holding it announces nothing more";

  desktop.press(kSlash);  // not debounced
  EXPECT_EQ(take_events().size(), 1u);

  // The toast is still open after the overlay closes, so a script reaching it would give away an
  // event sent by mistake.
  const auto delivered = toast->scripts_.size();
  desktop.close_window("main");
  desktop.press(kSlash);
  // Longer than the debounce, so the next press is not dropped for coming too soon.
  desktop.advance(1s);
  desktop.press(kD);  // its "Window not found" is dropped
  EXPECT_EQ(toast->scripts_.size(), delivered) << "nothing is announced once the overlay is gone";
}

TEST(GlobalShortcutRegistration, ARefusedCombinationIsReportedAndTheRestStillRegister) {
  fake::TempDir home;
  fake::FakeDesktop desktop(home.path());
  const bridge::EventHub events;
  OverlayWindow overlay(desktop, events);
  SettingsStore settings(desktop);
  ShortcutRegistry registry(desktop, settings);
  desktop.shortcut_errors[kD] = "the combination is held by another application";
  desktop.shortcut_errors[kG] = "the combination is held by another application";
  std::vector<std::string> lines;
  const ErrorSink sink = [&](const std::string& line) { lines.push_back(line); };
  registry.load(sink);
  // The empty last argument leaves out the shortcuts for C, X and L. Of the four that remain, D
  // and G are refused, and slash and M are registered.
  registry.register_all(global_shortcuts(desktop, overlay, events, {}), sink);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Failed to register global shortcut Ctrl+Shift+D: the combination is held "
                       "by another application. You can still use the tray icon.",
                       "Failed to register global shortcut Ctrl+Shift+G: the combination is held "
                       "by another application. You can still use the tray icon."}));
  EXPECT_EQ(desktop.shortcuts_, (std::vector<std::string>{kSlash, kM})) << "no ring, no disc";
  // The problem is kept with the shortcut as well as reported, and D's entry comes first.
  EXPECT_EQ(registry.describe()[0]["problem"], "the combination is held by another application");
}

}  // namespace
}  // namespace inkveil

/*
 * Runs the application's start against a fake desktop and checks what it leaves there: windows,
 * tray, shortcuts, and the error when a step fails. Each test adds the main window before
 * starting, since the start makes only the three small ones. The fake keeps a journal of calls and
 * a clock that moves only when told to, so order and timing can be checked exactly. The last two
 * tests need no desktop and cover the content policy and the names served for request paths.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "core/asset_path.h"
#include "core/settings.h"
#include "shell/app_context.h"
#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/windows.h"
#include "tests/fake/fake_desktop.h"

namespace inkveil {
namespace {

using fake::FakeDesktop;

TEST(Startup, CreatesTheThreeHiddenWindowsInOrder) {
  fake::TempDir home;
  FakeDesktop desktop(home.path());
  auto& overlay = desktop.add_window(main_window_config());
  Application app(desktop);
  ASSERT_TRUE(app.start());

  // The overlay is missing from this list because the test added it; only windows made by the
  // start are recorded.
  EXPECT_EQ(desktop.created_, (std::vector<std::string>{"cursor-highlight",
                                                        "cursor-circle-highlight", "timer-toast"}));
  struct Expect {
    const char* label;
    int width, height;
    bool ignore_mouse;
    bool focus_on_show;
  };
  // The two cursor windows let the mouse through to what lies below. The toast takes the mouse but
  // must not take the focus when it is shown.
  for (const auto& e : {Expect{"cursor-highlight", 110, 110, true, true},
                        Expect{"cursor-circle-highlight", 58, 58, true, true},
                        Expect{"timer-toast", 320, 200, false, false}}) {
    const auto* window = desktop.window(e.label);
    ASSERT_NE(window, nullptr) << e.label;
    EXPECT_FALSE(window->visible_) << e.label;
    EXPECT_EQ(window->config_.width, e.width) << e.label;
    EXPECT_EQ(window->config_.height, e.height) << e.label;
    EXPECT_TRUE(window->config_.popup && window->config_.keep_above) << e.label;
    EXPECT_EQ(window->config_.focus_on_show, e.focus_on_show) << e.label;
    EXPECT_EQ(window->ignore_mouse_, e.ignore_mouse) << e.label;
  }
  EXPECT_TRUE(overlay.visible_) << "no settings file: the overlay stays up";
}

// The small windows' pages load only when needed: the ring's and the disc's on their first show,
// the toast's as soon as a countdown starts, from the tray or a page, so that it listens when
// the countdown ends.
TEST(Startup, SmallWindowsLoadTheirPagesOnlyWhenNeeded) {
  fake::TempDir home;
  FakeDesktop desktop(home.path());
  auto& overlay = desktop.add_window(main_window_config());
  Application app(desktop);
  ASSERT_TRUE(app.start());
  // Whether the ring's, the disc's and the toast's pages were asked for.
  const auto loaded = [&desktop] {
    std::vector<bool> pages;
    for (const char* label : {"cursor-highlight", "cursor-circle-highlight", "timer-toast"}) {
      pages.push_back(desktop.window(label)->page_loaded_);
    }
    return pages;
  };
  EXPECT_TRUE(overlay.page_loaded_);
  EXPECT_EQ(loaded(), (std::vector<bool>{false, false, false}));
  // The start sets a 1000 ms timer, so a minute gives it about sixty turns in which a page could
  // load by mistake.
  desktop.advance(std::chrono::minutes(1));
  EXPECT_EQ(loaded(), (std::vector<bool>{false, false, false})) << "nothing loads while idle";

  ASSERT_TRUE(desktop.window("cursor-circle-highlight")->show());
  EXPECT_EQ(loaded(), (std::vector<bool>{false, true, false})) << "a shown window loads its page";

  const auto start = [&app](nlohmann::json seconds) {
    // The callback writes to this local, so the answer has to come before handle() returns. No
    // answer at all counts as a refusal, the same as an error.
    std::optional<platform::Result<nlohmann::json>> answer;
    app.handle({"main", "start_timer", {{"seconds", std::move(seconds)}}},
               [&](platform::Result<nlohmann::json> r) { answer = std::move(r); });
    return answer && answer->has_value();
  };
  // The refused start goes first: after a valid one the toast's page would be loaded already, and
  // a wrong load could not be seen.
  EXPECT_FALSE(start(-5));
  EXPECT_EQ(loaded(), (std::vector<bool>{false, true, false})) << "a refused start loads nothing";
  EXPECT_TRUE(start(60));
  EXPECT_EQ(loaded(), (std::vector<bool>{false, true, true}));
}

TEST(Startup, StartMinimizedHidesTheOverlayAndFailuresToHideAreIgnored) {
  fake::TempDir home;
  FakeDesktop desktop(home.path());
  // Saved before the application exists, so that its start finds the setting in the home folder.
  ASSERT_TRUE(save_settings(desktop, {.start_minimized = true}));
  auto& overlay = desktop.add_window(main_window_config());
  ASSERT_TRUE(Application(desktop).start());
  EXPECT_FALSE(overlay.visible_);

  // This desktop shares the home folder, so the saved setting holds here too and the start does
  // try to hide the overlay.
  FakeDesktop stubborn(home.path());
  auto& other = stubborn.add_window(main_window_config());
  other.failures["hide"] = "cannot hide";
  EXPECT_TRUE(Application(stubborn).start());
  EXPECT_TRUE(other.visible_);
}

TEST(Startup, AWindowThatCannotBeMadeAbortsTheStart) {
  fake::TempDir home;
  FakeDesktop desktop(home.path());
  desktop.add_window(main_window_config());
  // Every creation would fail, so the start stops at the first window, "cursor-highlight", and the
  // error has to name both that window and the cause.
  desktop.create_window_error = "no display";
  const auto started = Application(desktop).start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().find("cursor-highlight"), std::string::npos);
  EXPECT_NE(started.error().find("no display"), std::string::npos);
}

TEST(Startup, BuildsTheTrayAfterTheWindowsAndRegistersShortcutsLast) {
  fake::TempDir home;
  FakeDesktop desktop(home.path());
  desktop.add_window(main_window_config());
  Application app(desktop);
  ASSERT_TRUE(app.start());
  std::vector<std::string> steps;
  for (const auto& entry : desktop.journal()) {
    // The ignore_mouse calls are left out because their place among the steps is not what this
    // test fixes.
    if (!entry.ends_with(" ignore_mouse")) steps.push_back(entry);
  }
  // The menu comes before the tray icon, and the shortcuts close the list. A start that fails at
  // an earlier step has therefore taken no key combination from the desktop.
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "create_window cursor-highlight", "create_window cursor-circle-highlight",
                "create_window timer-toast", "create_menu", "create_tray",
                // The overlay's state is shown once the menu exists.
                "menu uncheck pass_through", "menu disable next_monitor", "timer 1000ms",
                "register_shortcut <Control><Shift>d", "register_shortcut <Control><Shift>c",
                "register_shortcut <Control><Shift>x", "register_shortcut <Control><Shift>slash",
                "register_shortcut <Control><Shift>m", "register_shortcut <Control><Shift>g",
                "register_shortcut <Control><Shift>l"}));
  const auto* tray = desktop.tray();
  ASSERT_NE(tray, nullptr);
  // One icon has been set and no title, as no countdown runs yet.
  EXPECT_EQ(tray->icons_, std::vector<platform::Image>{fake::solid_image(32, 32)});
  EXPECT_EQ(tray->title_, std::nullopt);
  // The heartbeat's images are ready at the start, before a countdown asks for them.
  EXPECT_TRUE(app.state().tray.heartbeat_pack.has_value());
}

TEST(Startup, TrayFailuresAbortTheStartAndNameTheirCause) {
  struct Case {
    const char* name;
    std::function<void(FakeDesktop&)> arrange;
    std::string error;
  };
  // Each case breaks one step and expects its cause behind a prefix that tells the step: "bad PNG"
  // comes back as "icons/32x32.png: bad PNG".
  const Case cases[] = {
      {"icon", [](FakeDesktop& d) { d.images["icons/32x32.png"] = platform::fail("bad PNG"); },
       "icons/32x32.png: bad PNG"},
      {"menu", [](FakeDesktop& d) { d.create_menu_error = "no menu"; },
       "cannot create the tray menu: no menu"},
      {"tray", [](FakeDesktop& d) { d.create_tray_error = "no tray"; },
       "cannot create the tray icon: no tray"},
  };
  for (const auto& c : cases) {
    fake::TempDir home;
    FakeDesktop desktop(home.path());
    desktop.add_window(main_window_config());
    c.arrange(desktop);
    const auto started = Application(desktop).start();
    ASSERT_FALSE(started) << c.name;
    EXPECT_EQ(started.error(), c.error);
    // The tray is built before the shortcuts, so a failure there must leave none registered.
    EXPECT_TRUE(desktop.shortcuts_.empty()) << c.name;
  }
}

TEST(AppContext, NeedsThePageEntryAndCarriesThePolicy) {
  // The callback answers whether a name is among the embedded files. Without "index.html" there is
  // nothing to show, so no context is made.
  EXPECT_FALSE(build_app_context([](std::string_view) { return false; }));
  const auto context =
      build_app_context([](std::string_view name) { return name == "index.html"; });
  ASSERT_TRUE(context);
  EXPECT_EQ(context->version, INKVEIL_VERSION);
  EXPECT_EQ(context->main_window.label, "main");
  EXPECT_EQ(context->main_window.title, "Inkveil");
  EXPECT_TRUE(context->main_window.visible && context->main_window.maximized);
  // Apart from the app itself, connect-src admits only the origin of the version address, without
  // its path. The expected text is built from the same constant, so it follows when that changes.
  EXPECT_EQ(context->content_security_policy,
            "default-src 'self'; script-src 'self' 'unsafe-eval'; style-src 'self' "
            "'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; connect-src "
            "'self' " +
                url_origin(kLatestVersionUrl) + "; worker-src 'self' blob:");
  // The port belongs to the origin, while path and query do not. Text that is no address gives an
  // empty string, not an error.
  EXPECT_EQ(url_origin("https://a.example:8443/x/y.txt?q"), "https://a.example:8443");
  EXPECT_EQ(url_origin("not a url"), "");
}

TEST(AssetPath, ServesOnlyNamesInsideTheEmbeddedSet) {
  // Query and fragment are cut off and escapes decoded before the parts are judged, so "%2e%2e" is
  // refused just like "..". Empty parts, ".", a NUL and a backslash are refused as well, and a
  // broken escape such as "%zz" or "%2" is not taken literally.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/index-3f2a.js?v=1#top", "assets/index-3f2a.js"},
      {"/fonts/Excalifont/a%20b.woff2", "fonts/Excalifont/a b.woff2"},
      {"/../etc/passwd", std::nullopt},
      {"/assets/../../etc/passwd", std::nullopt},
      {"/%2e%2e/etc/passwd", std::nullopt},
      {"/assets/%2E%2E/x", std::nullopt},
      {"/a//b", std::nullopt},
      {"/./index.html", std::nullopt},
      {"/a%00b", std::nullopt},
      {"/a%5cb", std::nullopt},
      {"/a%zz", std::nullopt},
      {"/a%2", std::nullopt},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(asset_name_for_path(path), name) << path;
  EXPECT_EQ(content_type_for("assets/a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("fonts/x.woff2"), "font/woff2");
  // A name without a known extension falls back to plain bytes.
  EXPECT_EQ(content_type_for("blob"), "application/octet-stream");
}

}  // namespace
}  // namespace inkveil

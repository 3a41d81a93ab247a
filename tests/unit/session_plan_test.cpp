// Which path the overlay, the shortcuts and the highlights take, from the session's facts.
#include "core/session_plan.h"

#include <gtest/gtest.h>

namespace inkveil {
namespace {

// Each row gives the facts of one session and the two decisions expected from them. The kind says
// what the session is, layer_shell says which overlay path is taken, and an override may change
// the second without the first.
TEST(SessionPlan, KindAndOverlayPathFromTheFacts) {
  struct Case {
    const char* what;
    SessionFacts facts;
    SessionKind kind;
    bool layer_shell;
  };
  // The order is session type, Wayland display, X display, desktop name, backend override, and
  // whether the compositor offers layer-shell. An empty string is a variable that is not set;
  // nullopt means that there is no answer about layer-shell.
  const auto facts = [](std::string type, std::string wayland, std::string x, std::string desktop,
                        std::string backend, std::optional<bool> layer) {
    return SessionFacts{std::move(type),    std::move(wayland), std::move(x),
                        std::move(desktop), std::move(backend), layer};
  };
  // Either a session type of wayland or a Wayland display is enough for a Wayland kind.
  // Layer-shell is used only where the compositor said yes and the override is not x11, which is
  // matched in either case: "KDE asked for x11" stays wayland_kde but gets false. Silence counts
  // as no, and asking for wayland in an X11 session changes nothing. The desktop name may be a
  // list, so "ubuntu:GNOME" is still GNOME.
  const Case cases[] = {
      {"X11 session", facts("x11", "", ":0", "XFCE", "", std::nullopt), SessionKind::x11, false},
      {"a display only", facts("", "", ":99", "", "", std::nullopt), SessionKind::x11, false},
      {"X11 asked for wayland", facts("", "", ":0", "", "wayland", std::nullopt), SessionKind::x11,
       false},
      {"GNOME", facts("wayland", "wayland-0", ":0", "GNOME", "", false), SessionKind::wayland_gnome,
       false},
      {"GNOME flavour", facts("wayland", "wayland-0", ":0", "ubuntu:GNOME", "", false),
       SessionKind::wayland_gnome, false},
      {"KDE", facts("wayland", "wayland-0", ":1", "KDE", "", true), SessionKind::wayland_kde,
       true},
      {"KDE asked for x11", facts("wayland", "wayland-0", ":1", "KDE", "x11", true),
       SessionKind::wayland_kde, false},
      {"GNOME asked for wayland", facts("wayland", "wayland-0", ":0", "GNOME", "wayland", true),
       SessionKind::wayland_gnome, true},
      {"KDE asked for wayland", facts("wayland", "wayland-0", ":1", "KDE", "wayland", true),
       SessionKind::wayland_kde, true},
      {"sway", facts("wayland", "wayland-1", ":0", "sway", "", true), SessionKind::wayland_other,
       true},
      {"sway without XWayland", facts("", "wayland-1", "", "sway", "", true),
       SessionKind::wayland_other, true},
      {"no desktop name", facts("", "wayland-1", ":0", "", "", true), SessionKind::wayland_other,
       true},
      {"session type alone", facts("wayland", "", ":0", "Hyprland", "", true),
       SessionKind::wayland_other, true},
      {"sway asked for x11", facts("wayland", "wayland-1", ":0", "sway", "X11", true),
       SessionKind::wayland_other, false},
      {"no layer-shell", facts("wayland", "wayland-1", ":0", "weston", "", false),
       SessionKind::wayland_other, false},
      {"compositor silent", facts("wayland", "wayland-1", ":0", "sway", "", std::nullopt),
       SessionKind::wayland_other, false},
      {"bad override ignored", facts("wayland", "wayland-1", ":0", "sway", "mir", true),
       SessionKind::wayland_other, true},
      {"no display", facts("", "", "", "", "", std::nullopt), SessionKind::none, false},
  };
  for (const auto& c : cases) {
    const auto plan = plan_session(c.facts);
    // Plain EXPECTs with the row's name let one run show every row that fails.
    EXPECT_EQ(plan.kind, c.kind) << c.what;
    EXPECT_EQ(plan.layer_shell, c.layer_shell) << c.what;
    // The three texts are there to be shown to the user, so even the session without a display has
    // to fill them.
    EXPECT_FALSE(plan.overlay.empty() || plan.shortcuts.empty() || plan.highlights.empty())
        << c.what;
  }
}

TEST(SessionPlan, SaysWhatEachPathMeansAndWhyAnOverrideIsNotFollowed) {
  const auto sway = plan_session({"wayland", "wayland-1", ":0", "sway", "", true});
  // The summary is a single line without a line break of its own.
  EXPECT_EQ(session_line(sway).find('\n'), std::string::npos);
  EXPECT_TRUE(
      session_line(sway).starts_with("inkveil: wayland-wlroots/other session: overlay: "
                                     "layer-shell"));
  // Such a session is pointed to --print-bindings for its shortcuts, and its highlights are off.
  // Neither is an override that was refused, so the notes stay empty.
  EXPECT_NE(sway.shortcuts.find("--print-bindings"), std::string::npos);
  EXPECT_NE(sway.highlights.find("off"), std::string::npos);
  EXPECT_TRUE(sway.notes.empty());

  // The override asks for Wayland, but the compositor says it has no layer-shell. The fact wins
  // over the wish, and one note gives the reason.
  const auto refused = plan_session({"wayland", "wayland-0", ":0", "GNOME", "wayland", false});
  EXPECT_FALSE(refused.layer_shell);
  ASSERT_EQ(refused.notes.size(), 1U);
  EXPECT_NE(refused.notes[0].find("no layer-shell"), std::string::npos);

  // A value that is not understood gets its note in an X11 session as well. The text is compared
  // whole because it must name both the variable and the value.
  const auto unknown = plan_session({"", "", ":0", "", "mir", std::nullopt});
  ASSERT_EQ(unknown.notes.size(), 1U);
  EXPECT_EQ(unknown.notes[0], "INKVEIL_BACKEND=mir is neither x11 nor wayland: ignored");

  // Without any display the table still answers, saying so.
  const SessionFacts none{};
  // The columns are part of the expected text, so changing the width of the name column in the
  // table breaks these checks.
  const auto table = session_table(none, plan_session(none));
  EXPECT_NE(table.find("session              none"), std::string::npos) << table;
  EXPECT_NE(table.find("no display"), std::string::npos) << table;
  EXPECT_NE(table.find("DISPLAY              (unset)"), std::string::npos) << table;
  EXPECT_TRUE(table.ends_with('\n'));
}

}  // namespace
}  // namespace inkveil

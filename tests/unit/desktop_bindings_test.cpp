// The bindings printed for compositors that bind keys in their own configuration.
#include "shell/desktop_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace inkveil {
namespace {

// Links two separate tables: a shortcut id maps to an option name, and that name must be among the
// command line's actions. Otherwise a pasted line would start the program with an option it
// refuses.
TEST(DesktopBindings, EveryShortcutIdRunsAnOptionTheCommandLineKnows) {
  for (const auto& action : kShortcutActions) {
    const auto remote = remote_action_for_shortcut(action.id);
    ASSERT_TRUE(remote) << action.id << " has no command-line option for desktop bindings";
    bool known = false;
    for (const auto& spec : kRemoteActions) known = known || spec.name == *remote;
    EXPECT_TRUE(known) << "--" << *remote;
  }
}

TEST(DesktopBindings, PrintsTheUsersKeysInEachSyntax) {
  // Starts from the defaults and changes three entries: other modifiers, a function key, and no
  // key at all. The rest show that defaults are printed as well.
  auto bindings = default_shortcut_bindings();
  bindings["toggle-overlay"] = "<Control><Alt>o";
  bindings["show-shortcuts"] = "<Super>F5";
  bindings["toggle-disc"] = "";
  // The shortcut without a key keeps its place as a comment naming the command, so the user can
  // still bind it by hand.
  EXPECT_EQ(desktop_binding_lines(BindingSyntax::sway, bindings, "/usr/bin/inkveil"),
            "# Inkveil: paste into ~/.config/sway/config, then reload (swaymsg reload)\n"
            "bindsym --no-repeat Ctrl+Mod1+o exec /usr/bin/inkveil --toggle\n"
            "bindsym --no-repeat Ctrl+Shift+c exec /usr/bin/inkveil --toggle-ring\n"
            "# Circle highlight: no key set (/usr/bin/inkveil --toggle-disc)\n"
            "bindsym --no-repeat Mod4+F5 exec /usr/bin/inkveil --shortcuts\n"
            "bindsym --no-repeat Ctrl+Shift+m exec /usr/bin/inkveil --next-monitor\n"
            "bindsym --no-repeat Ctrl+Shift+g exec /usr/bin/inkveil --pass-through\n"
            "bindsym --no-repeat Ctrl+Shift+l exec /usr/bin/inkveil --pointer-mode\n");
  // The space and the apostrophe in this path force shell quoting: the path is wrapped in single
  // quotes, and the apostrophe becomes '\'' (close, escaped quote, reopen). The plain path above
  // is printed unquoted.
  EXPECT_EQ(desktop_binding_lines(BindingSyntax::hyprland, bindings, "/opt/My Apps/inkveil's"),
            "# Inkveil: paste into ~/.config/hypr/hyprland.conf\n"
            "bind = CTRL ALT, o, exec, '/opt/My Apps/inkveil'\\''s' --toggle\n"
            "bind = CTRL SHIFT, c, exec, '/opt/My Apps/inkveil'\\''s' --toggle-ring\n"
            "# Circle highlight: no key set ('/opt/My Apps/inkveil'\\''s' --toggle-disc)\n"
            "bind = SUPER, F5, exec, '/opt/My Apps/inkveil'\\''s' --shortcuts\n"
            "bind = CTRL SHIFT, m, exec, '/opt/My Apps/inkveil'\\''s' --next-monitor\n"
            "bind = CTRL SHIFT, g, exec, '/opt/My Apps/inkveil'\\''s' --pass-through\n"
            "bind = CTRL SHIFT, l, exec, '/opt/My Apps/inkveil'\\''s' --pointer-mode\n");
  EXPECT_EQ(parse_binding_syntax("sway"), BindingSyntax::sway);
  EXPECT_EQ(parse_binding_syntax("hyprland"), BindingSyntax::hyprland);
  EXPECT_FALSE(parse_binding_syntax("i3"));
}

TEST(DesktopBindings, TheCommandLineAsksForOneSyntax) {
  for (const std::string_view flavour : {"sway", "hyprland"}) {
    const std::vector<std::string_view> split{"--print-bindings", flavour};
    // Kept in a named string because the view in the next vector points into it; a temporary would
    // be gone before parsing.
    const auto joined = "--print-bindings=" + std::string(flavour);
    const std::vector<std::string_view> together{joined};
    for (const auto& args : {split, together}) {
      const auto parsed = parse_command_line(args);
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(parsed->mode, CommandLine::Mode::print_bindings);
      EXPECT_EQ(parsed->bindings_for, flavour);
    }
  }
  // A missing syntax and an unknown one get the same opening words, which name both accepted
  // values. The full text is left open here.
  for (const auto& args : {std::vector<std::string_view>{"--print-bindings"},
                           std::vector<std::string_view>{"--print-bindings", "i3"}}) {
    const auto parsed = parse_command_line(args);
    ASSERT_FALSE(parsed);
    EXPECT_TRUE(parsed.error().starts_with("--print-bindings takes sway or hyprland"))
        << parsed.error();
  }
  const std::vector<std::string_view> diagnose{"--diagnose"};
  EXPECT_EQ(parse_command_line(diagnose)->mode, CommandLine::Mode::diagnose);
}

}  // namespace
}  // namespace inkveil

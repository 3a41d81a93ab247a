/*
 * Turns the shortcuts as they are bound into configuration lines for sway or Hyprland, and into
 * the single commands that a desktop's own keybindings run. Both paths look up the shortcut's
 * remote option in one table and quote the program for the shell. For the lines, each accelerator
 * is then split into modifiers and key and put together again in the compositor's syntax.
 */
#include "shell/desktop_bindings.h"

#include <array>
#include <utility>
#include <vector>

namespace inkveil {
namespace {

// Shortcut id first, then the option name without "--", which must be one of kRemoteActions in
// shell/command_line.h. The two differ for "toggle-overlay" and "show-shortcuts", so an id cannot
// simply be used as the option.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kShortcutRemoteActions{{
    {"toggle-overlay", "toggle"},
    {"toggle-ring", "toggle-ring"},
    {"toggle-disc", "toggle-disc"},
    {"show-shortcuts", "shortcuts"},
    {"next-monitor", "next-monitor"},
    {"pass-through", "pass-through"},
    {"pointer-mode", "pointer-mode"},
}};

// Holds views into the accelerator it was split from, so that string must outlive it.
struct Combination {
  std::vector<std::string_view> modifiers;  // GTK names: Control, Alt, Shift, Super
  std::string_view key;                     // the X keysym name, as xkb names it too
};

// accelerator is canonical ("<Control><Shift>d").
Combination split(std::string_view accelerator) {
  // "<Control><Shift>d" gives the modifiers Control and Shift and the key "d". A "<" without its
  // ">" ends the loop, and the rest is taken as the key.
  Combination combination;
  while (accelerator.starts_with('<')) {
    const auto end = accelerator.find('>');
    if (end == std::string_view::npos) break;
    combination.modifiers.push_back(accelerator.substr(1, end - 1));
    accelerator.remove_prefix(end + 1);
  }
  combination.key = accelerator;
  return combination;
}

// sway takes the X modifier names, where Mod1 is usually Alt and Mod4 Super. A name not listed
// here passes through unchanged.
std::string_view modifier_name(BindingSyntax syntax, std::string_view gtk) {
  const bool sway = syntax == BindingSyntax::sway;
  if (gtk == "Control") return sway ? "Ctrl" : "CTRL";
  if (gtk == "Alt") return sway ? "Mod1" : "ALT";
  if (gtk == "Shift") return sway ? "Shift" : "SHIFT";
  if (gtk == "Super") return sway ? "Mod4" : "SUPER";
  return gtk;
}

// Both compositors hand exec lines to sh -c.
std::string shell_quoted(std::string_view text) {
  // Starts false for empty text, so that it becomes '' and still counts as a word to the shell.
  bool plain = !text.empty();
  for (const char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    plain = plain && safe;
  }
  if (plain) return std::string(text);
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and the quote opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string binding_line(BindingSyntax syntax, const Combination& combination,
                         const std::string& command) {
  std::string line;
  if (syntax == BindingSyntax::sway) {
    // --no-repeat makes a held combination run its command once. Control, Shift and d give
    // "bindsym --no-repeat Ctrl+Shift+d exec " and the command.
    line = "bindsym --no-repeat ";
    for (const auto modifier : combination.modifiers) {
      line += std::string(modifier_name(syntax, modifier)) + "+";
    }
    return line + std::string(combination.key) + " exec " + command;
  }
  // Hyprland separates the fields with commas, so the first comma stays even without modifiers: F9
  // alone gives "bind = , F9, exec, " and the command.
  line = "bind = ";
  for (std::size_t i = 0; i < combination.modifiers.size(); ++i) {
    if (i > 0) line += ' ';
    line += modifier_name(syntax, combination.modifiers[i]);
  }
  return line + ", " + std::string(combination.key) + ", exec, " + command;
}

}  // namespace

std::optional<BindingSyntax> parse_binding_syntax(std::string_view name) {
  if (name == "sway") return BindingSyntax::sway;
  if (name == "hyprland") return BindingSyntax::hyprland;
  return std::nullopt;
}

std::optional<std::string_view> remote_action_for_shortcut(std::string_view id) {
  for (const auto& [shortcut, action] : kShortcutRemoteActions) {
    if (shortcut == id) return action;
  }
  return std::nullopt;
}

std::string desktop_binding_lines(BindingSyntax syntax, const ShortcutBindings& bindings,
                                  std::string_view program) {
  std::string text =
      syntax == BindingSyntax::sway
          ? "# Inkveil: paste into ~/.config/sway/config, then reload (swaymsg reload)\n"
          : "# Inkveil: paste into ~/.config/hypr/hyprland.conf\n";
  const auto quoted = shell_quoted(program);
  for (const auto& action : kShortcutActions) {
    const auto remote = remote_action_for_shortcut(action.id);
    const auto bound = bindings.find(action.id);
    // A shortcut missing from the bindings is treated like one bound to "": both become a comment
    // that still shows the command to bind by hand.
    const std::string accelerator = bound == bindings.end() ? "" : bound->second;
    if (!remote) continue;
    if (accelerator.empty()) {
      text += "# " + std::string(action.title) + ": no key set (" + quoted + " --" +
              std::string(*remote) + ")\n";
      continue;
    }
    text += binding_line(syntax, split(accelerator), quoted + " --" + std::string(*remote)) + '\n';
  }
  return text;
}

std::string shortcut_command(std::string_view id, std::string_view program) {
  const auto remote = remote_action_for_shortcut(id);
  if (!remote) return {};
  return shell_quoted(program) + " --" + std::string(*remote);
}

}  // namespace inkveil

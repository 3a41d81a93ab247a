/*
 * Turns the arguments into a CommandLine: a mode, such as help or printing bindings, and at most
 * one action for the running instance. Options with a mode of their own are matched first; any
 * other "--" option is looked up in kRemoteActions, whose flags say whether it takes minutes, a
 * file or nothing. The help text is built from the same table, so an action added there is both
 * parsed and listed.
 */
#include "shell/command_line.h"

#include <cctype>
#include <charconv>

namespace inkveil {
namespace {

const RemoteActionSpec* find_action(std::string_view name) {
  for (const auto& spec : kRemoteActions) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::string timer_range_text() {
  return "from " + std::to_string(kMinTimerMinutes) + " to " + std::to_string(kMaxTimerMinutes);
}

}  // namespace

// from_chars stops at the first character it can't use, so the stop != end test refuses "5m". It
// skips no spaces and takes no plus sign, so " 5" and "+5" fail too, and a number too large for
// the type sets error.
platform::Result<std::int32_t> parse_timer_minutes(std::string_view text) {
  std::int32_t minutes = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, minutes);
  if (text.empty() || error != std::errc() || stop != end || minutes < kMinTimerMinutes ||
      minutes > kMaxTimerMinutes) {
    return platform::fail("--timer takes whole minutes " + timer_range_text() + ", not \"" +
                          std::string(text) + "\"");
  }
  return minutes;
}

// Returns the extension in lower case, so "Page.PNG" gives "png". A name that is only an extension
// is refused: in "out/.png" the dot comes right after the slash, and in ".png" it is at position
// 0.
platform::Result<std::string> export_format_of(std::string_view file) {
  const auto dot = file.rfind('.');
  std::string extension(dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1));
  for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto slash = file.rfind('/');
  const bool named = dot != std::string_view::npos && dot > 0 &&
                     (slash == std::string_view::npos || dot > slash + 1);
  if (named && (extension == "png" || extension == "svg")) return extension;
  return platform::fail("--export-page takes a FILE ending in .png or .svg, not \"" +
                        std::string(file) + "\"");
}

// Reading goes on after --help or --version, so a bad argument later still fails the whole line.
// Of several mode options the last one wins, and an action may stand beside a mode.
platform::Result<CommandLine> parse_command_line(std::span<const std::string_view> args) {
  CommandLine result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.mode = CommandLine::Mode::help;
      continue;
    }
    if (arg == "--version") {
      result.mode = CommandLine::Mode::version;
      continue;
    }
    if (arg == "--diagnose") {
      result.mode = CommandLine::Mode::diagnose;
      continue;
    }
    if (arg == "--print-bindings" || arg.starts_with("--print-bindings=")) {
      std::string_view flavour;
      if (const auto equals = arg.find('='); equals != std::string_view::npos) {
        flavour = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument as the value and steps over it. With nothing after the option,
        // flavour stays empty and is refused below.
        flavour = args[++i];
      }
      if (flavour != "sway" && flavour != "hyprland") {
        return platform::fail("--print-bindings takes sway or hyprland, not \"" +
                              std::string(flavour) + "\"");
      }
      result.mode = CommandLine::Mode::print_bindings;
      result.bindings_for = std::string(flavour);
      continue;
    }
    if (!arg.starts_with("--")) {
      return platform::fail("unexpected argument \"" + std::string(arg) +
                            "\" (see inkveil --help)");
    }
    std::string_view name = arg.substr(2);
    // Optional, to tell "--timer=" from "--timer": the first has an empty value, which is then
    // refused, while the second takes the next argument.
    std::optional<std::string_view> value;
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto* spec = find_action(name);
    if (spec == nullptr) {
      return platform::fail("unknown option --" + std::string(name) + " (see inkveil --help)");
    }
    RemoteAction action{
        .name = std::string(spec->name), .minutes = std::nullopt, .file = std::nullopt};
    if (spec->takes_minutes) {
      if (!value) {
        if (i + 1 == args.size())
          return platform::fail("--timer needs MINUTES " + timer_range_text());
        // The next argument is the value even when it looks like an option: "--timer --toggle"
        // fails as bad minutes.
        value = args[++i];
      }
      auto minutes = parse_timer_minutes(*value);
      if (!minutes) return std::unexpected(minutes.error());
      action.minutes = *minutes;
    } else if (spec->takes_file) {
      if (!value) {
        if (i + 1 == args.size()) return platform::fail("--" + std::string(name) + " needs a FILE");
        value = args[++i];
      }
      // Only checks the ending; the action keeps the file name as typed.
      if (auto format = export_format_of(*value); !format) return std::unexpected(format.error());
      action.file = std::string(*value);
    } else if (value) {
      return platform::fail("--" + std::string(name) + " takes no value");
    }
    // The same action given twice is refused too.
    if (result.action) {
      return platform::fail("one action at a time: --" + result.action->name + " and --" +
                            action.name);
    }
    result.action = std::move(action);
  }
  return result;
}

std::string help_text() {
  std::string text =
      "Usage: inkveil [OPTION]\n"
      "Draw over the screen while you present. Started again, Inkveil hands the option to the\n"
      "instance already running (one per data folder) or starts it first.\n"
      "\n";
  for (const auto& spec : kRemoteActions) {
    std::string option = "  --" + std::string(spec.name) +
                         (spec.takes_minutes ? " MINUTES"
                          : spec.takes_file  ? " FILE"
                                             : "");
    // Pads to the column where the fixed lines below start their descriptions. resize also cuts,
    // so an option with its placeholder must stay under 24 characters to keep a space before its
    // help.
    option.resize(24, ' ');
    text += option + std::string(spec.help) + '\n';
  }
  text +=
      "      --diagnose        Show which path the overlay, the shortcuts and the highlights\n"
      "                        take in this session, and exit\n"
      "      --print-bindings sway|hyprland\n"
      "                        Print the key bindings for that compositor's configuration\n"
      "  -h, --help            Show this help and exit\n"
      "      --version         Show the version and exit\n"
      "\n"
      "Under Wayland, global key grabs only work in X11 applications: bind \"inkveil --toggle\"\n"
      "(and the others) to keys in the desktop's own settings; on sway and Hyprland,\n"
      "--print-bindings writes the lines to paste. INKVEIL_BACKEND=x11|wayland chooses the\n"
      "path where the detected one misbehaves.\n";
  return text;
}

}  // namespace inkveil

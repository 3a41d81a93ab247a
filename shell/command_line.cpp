#include "shell/command_line.h"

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
    if (!arg.starts_with("--")) {
      return platform::fail("unexpected argument \"" + std::string(arg) +
                            "\" (see inkveil --help)");
    }
    std::string_view name = arg.substr(2);
    std::optional<std::string_view> value;
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto* spec = find_action(name);
    if (spec == nullptr) {
      return platform::fail("unknown option --" + std::string(name) + " (see inkveil --help)");
    }
    RemoteAction action{.name = std::string(spec->name), .minutes = std::nullopt};
    if (spec->takes_minutes) {
      if (!value) {
        if (i + 1 == args.size())
          return platform::fail("--timer needs MINUTES " + timer_range_text());
        value = args[++i];
      }
      auto minutes = parse_timer_minutes(*value);
      if (!minutes) return std::unexpected(minutes.error());
      action.minutes = *minutes;
    } else if (value) {
      return platform::fail("--" + std::string(name) + " takes no value");
    }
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
    std::string option = "  --" + std::string(spec.name) + (spec.takes_minutes ? " MINUTES" : "");
    option.resize(24, ' ');
    text += option + std::string(spec.help) + '\n';
  }
  text +=
      "  -h, --help            Show this help and exit\n"
      "      --version         Show the version and exit\n"
      "\n"
      "Under Wayland, bind \"inkveil --toggle\" (and the others) to keys in the desktop's own\n"
      "keyboard shortcut settings: global key grabs only work in X11 applications there.\n";
  return text;
}

}  // namespace inkveil

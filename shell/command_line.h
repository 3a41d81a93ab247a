// The command line: what to do in this process, and which action, if any, goes to the running
// instance (or to this one once it has started).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

// One action the running instance takes from the command line or from the session bus. Its
// name is both the option (with "--") and the exported application action.
struct RemoteActionSpec {
  std::string_view name;
  bool takes_minutes;
  std::string_view help;
  bool takes_file = false;  // an image FILE, .png or .svg
};

inline constexpr std::int32_t kMinTimerMinutes = 1;
inline constexpr std::int32_t kMaxTimerMinutes = 999;

inline constexpr std::array<RemoteActionSpec, 13> kRemoteActions{{
    {"toggle", false, "Show or hide the overlay (like Ctrl+Shift+D)"},
    {"pass-through", false, "Let clicks pass through the overlay, or take them again"},
    {"next-monitor", false, "Move the shown overlay to the next monitor"},
    {"toggle-ring", false, "Switch the ring around the pointer on or off"},
    {"toggle-disc", false, "Switch the disc under the pointer on or off"},
    {"pointer-mode", false, "Next pointer mode: laser, spotlight, magnifier, off"},
    {"shortcuts", false, "Bring the overlay forward with the keyboard shortcuts"},
    {"settings", false, "Bring the overlay forward with the settings"},
    {"timer", true, "Start a countdown of MINUTES (1 to 999)"},
    {"timer-pause", false, "Pause the countdown, or resume it"},
    {"timer-reset", false, "Stop the countdown"},
    {"export-page", false, "Save the active page as an image FILE (.png or .svg)", true},
    {"quit", false, "Save the page and quit the running instance"},
}};

struct RemoteAction {
  std::string name;
  std::optional<std::int32_t> minutes;             // only for "timer"
  std::optional<std::string> file = std::nullopt;  // only for "export-page"
  friend bool operator==(const RemoteAction&, const RemoteAction&) = default;
};

struct CommandLine {
  enum class Mode { run, help, version, diagnose, print_bindings };
  Mode mode = Mode::run;
  std::optional<RemoteAction> action;
  std::string bindings_for = {};  // print_bindings: "sway" or "hyprland"
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// args excludes the program name. Accepts "--timer 5" and "--timer=5"; at most one action.
// The error is one line, without the program name.
platform::Result<CommandLine> parse_command_line(std::span<const std::string_view> args);

// The --help text, ending with a newline.
std::string help_text();

// "png" or "svg" by the file name's extension (any case); the error names the file.
platform::Result<std::string> export_format_of(std::string_view file);

// The minutes of a timer action, checked; the error names the value given.
platform::Result<std::int32_t> parse_timer_minutes(std::string_view text);

}  // namespace inkveil

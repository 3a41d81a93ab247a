// What the tray menu shows, and which of its items start a countdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/shortcut_bindings.h"
#include "platform/shell.h"

namespace inkveil {

inline constexpr std::string_view kStartTimerId = "start_timer";
inline constexpr std::string_view kTimerPauseId = "timer_pause";
inline constexpr std::string_view kTimerResetId = "timer_reset";
inline constexpr std::string_view kCursorHighlightToggleId = "cursor_highlight_toggle";
inline constexpr std::string_view kCursorCircleToggleId = "cursor_circle_toggle";
inline constexpr std::string_view kPointerModeId = "pointer_mode";
inline constexpr std::string_view kToggleId = "toggle";
inline constexpr std::string_view kPassThroughId = "pass_through";
inline constexpr std::string_view kNextMonitorId = "next_monitor";
inline constexpr std::string_view kShortcutsId = "shortcuts";
inline constexpr std::string_view kInstructionId = "instruction";
inline constexpr std::string_view kSettingsId = "settings";
inline constexpr std::string_view kQuitId = "quit";

inline constexpr std::string_view kPauseTimerText = "Pause Timer";
inline constexpr std::string_view kResumeTimerText = "Resume Timer";

// The preset of a "Start Timer" submenu item, in seconds; nullopt for any other id.
std::optional<std::int64_t> timer_menu_seconds(std::string_view id);

// The ids of the "Start Timer" submenu items, top to bottom.
std::vector<std::string_view> timer_menu_ids();

// The item that does what a global shortcut does, whose key hint shows it; empty for none.
std::string_view tray_item_of_shortcut(std::string_view action);

// The whole menu, top to bottom, in its idle state, with these shortcuts as key hints.
std::vector<platform::MenuItem> tray_menu_description(
    const ShortcutBindings& shortcuts = default_shortcut_bindings());

}  // namespace inkveil

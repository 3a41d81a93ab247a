/*
 * Describes the tray menu as plain data and answers lookups by item id or shortcut action. One
 * preset table feeds the submenu, the id list behind the timer's menu handles and the translation
 * of a clicked id into seconds, so these cannot drift apart. Shortcut actions, by contrast, appear
 * both in tray_item_of_shortcut and in the hints of tray_menu_description, and the two must agree.
 */
#include "tray/tray_menu.h"

#include <array>
#include <string>
#include <utility>

namespace inkveil {
namespace {

struct Preset {
  std::string_view id;
  std::string_view label;
  std::int64_t seconds;
};

// The order here is the order in the submenu. Seconds are written out, as in 25 × 60 = 1500, and
// are looked up by id rather than parsed from it, since the ids do not share one pattern. A new
// entry also needs the array size raised.
constexpr std::array<Preset, 7> kPresets{{
    {"timer_test_1m", "1 minute", 60},
    {"timer_5", "5 minutes", 300},
    {"timer_10", "10 minutes", 600},
    {"timer_15", "15 minutes", 900},
    {"timer_25", "25 minutes", 1500},
    {"timer_45", "45 minutes", 2700},
    {"timer_60", "60 minutes", 3600},
}};

platform::MenuItem item(std::string_view id, std::string_view label,
                        std::string_view accelerator = {}, bool enabled = true) {
  platform::MenuItem entry;
  entry.id = std::string(id);
  entry.label = std::string(label);
  entry.accelerator = std::string(accelerator);
  entry.enabled = enabled;
  return entry;
}

// Takes the entry by value, so it can wrap a call to item and hand back the changed copy.
platform::MenuItem checkable(platform::MenuItem entry) {
  entry.checkable = true;
  return entry;
}

platform::MenuItem separator() {
  platform::MenuItem entry;
  entry.separator = true;
  return entry;
}

}  // namespace

// Doubles as the test for whether an id is a preset at all, which is how dispatch_tray_menu uses
// it.
std::optional<std::int64_t> timer_menu_seconds(std::string_view id) {
  for (const auto& preset : kPresets) {
    if (preset.id == id) return preset.seconds;
  }
  return std::nullopt;
}

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> timer_menu_ids() {
  std::vector<std::string_view> ids;
  for (const auto& preset : kPresets) ids.push_back(preset.id);
  return ids;
}

// Pairs each action with the item that carries its hint below; a mismatch would point a changed
// shortcut at the wrong item.
std::string_view tray_item_of_shortcut(std::string_view action) {
  static constexpr std::pair<std::string_view, std::string_view> kItems[] = {
      {"toggle-overlay", kToggleId},          {"toggle-ring", kCursorHighlightToggleId},
      {"toggle-disc", kCursorCircleToggleId}, {"show-shortcuts", kShortcutsId},
      {"pass-through", kPassThroughId},       {"next-monitor", kNextMonitorId},
      {"pointer-mode", kPointerModeId}};
  for (const auto& [id, item] : kItems) {
    if (id == action) return item;
  }
  return {};
}

std::vector<platform::MenuItem> tray_menu_description(const ShortcutBindings& shortcuts) {
  // An action without a binding gets an empty hint, and its item is still listed.
  const auto hint = [&shortcuts](std::string_view action) {
    const auto found = shortcuts.find(action);
    return found == shortcuts.end() ? std::string() : accelerator_display_name(found->second);
  };
  auto start = item(kStartTimerId, "Start Timer");
  for (const auto& preset : kPresets) start.submenu.push_back(item(preset.id, preset.label));
  // Pause and reset start out disabled because no countdown is running yet;
  // update_timer_menu_state enables them when one starts. Every preset sits inside the first
  // entry, not at the top level.
  return {
      std::move(start),
      item(kTimerPauseId, kPauseTimerText, {}, false),
      item(kTimerResetId, "Reset Timer", {}, false),
      separator(),
      item(kCursorHighlightToggleId, "Show Cursor Highlight", hint("toggle-ring")),
      separator(),
      item(kCursorCircleToggleId, "Show Circle Highlight", hint("toggle-disc")),
      separator(),
      item(kPointerModeId, "Pointer Mode: Off", hint("pointer-mode")),
      separator(),
      item(kToggleId, "Show/Hide", hint("toggle-overlay")),
      checkable(item(kPassThroughId, "Pass Clicks Through", hint("pass-through"))),
      item(kNextMonitorId, "Move to Next Monitor", hint("next-monitor")),
      item(kShortcutsId, "Show Shortcuts", hint("show-shortcuts")),
      item(kInstructionId, "Show Instruction"),
      item(kSettingsId, "Settings"),
      item(kQuitId, "Quit"),
  };
}

}  // namespace inkveil

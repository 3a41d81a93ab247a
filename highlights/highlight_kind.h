// What tells the cursor ring and the circle highlight apart; everything else they share.
#pragma once

#include <string_view>

namespace inkveil {

struct HighlightKind {
  std::string_view label;            // the window's
  int offset;                        // half the window's logical size: centres it on the pointer
  std::string_view tray_item;        // the tray menu item that switches it
  std::string_view show_text;        // the item while the highlight is off
  std::string_view hide_text;        // the item while it is on
  std::string_view shortcut_action;  // the global shortcut's id in the settings
  std::string_view toggle_command;
  std::string_view color_command;
  std::string_view color_hook;  // the page function that takes a new colour
  std::string_view missing_window;
};

inline constexpr HighlightKind kCursorRing{
    .label = "cursor-highlight",
    .offset = 55,
    .tray_item = "cursor_highlight_toggle",
    .show_text = "Show Cursor Highlight",
    .hide_text = "Hide Cursor Highlight",
    .shortcut_action = "toggle-ring",
    .toggle_command = "toggle_cursor_highlight",
    .color_command = "set_cursor_highlight_color",
    .color_hook = "__setCursorColor",
    .missing_window = "Cursor highlight window not found",
};

inline constexpr HighlightKind kCircleHighlight{
    .label = "cursor-circle-highlight",
    .offset = 29,
    .tray_item = "cursor_circle_toggle",
    .show_text = "Show Circle Highlight",
    .hide_text = "Hide Circle Highlight",
    .shortcut_action = "toggle-disc",
    .toggle_command = "toggle_cursor_circle_highlight",
    .color_command = "set_cursor_circle_highlight_color",
    .color_hook = "__setCursorCircleColor",
    .missing_window = "Cursor circle highlight window not found",
};

}  // namespace inkveil

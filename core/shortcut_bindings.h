// The configurable global shortcuts as data: the actions, their default combinations, and the
// rules a combination must meet. Pure: no desktop, no file.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

struct ShortcutAction {
  std::string_view id;                   // the key in settings.json
  std::string_view default_accelerator;  // GTK syntax
  std::string_view title;                // how messages and views name the action
};

// In registration order.
inline constexpr std::array<ShortcutAction, 7> kShortcutActions{{
    {"toggle-overlay", "<Control><Shift>d", "Show/Hide"},
    {"toggle-ring", "<Control><Shift>c", "Cursor highlight"},
    {"toggle-disc", "<Control><Shift>x", "Circle highlight"},
    {"show-shortcuts", "<Control><Shift>slash", "Show shortcuts"},
    {"next-monitor", "<Control><Shift>m", "Move to next monitor"},
    {"pass-through", "<Control><Shift>g", "Pass clicks through"},
    {"pointer-mode", "<Control><Shift>l", "Pointer mode"},
}};

const ShortcutAction* find_shortcut_action(std::string_view id);

// Action id → accelerator; "" when the action has no global shortcut.
using ShortcutBindings = std::map<std::string, std::string, std::less<>>;

// Every action with its default.
ShortcutBindings default_shortcut_bindings();

// The canonical form of a combination: modifiers in the order Control, Alt, Shift, Super, then the
// key's X keysym name ("<Control><Alt>o", "F5", "<Shift>slash"). Takes GTK's spellings
// (<Ctrl>, <Primary>, <Mod1>, any case). "" stays "" (no shortcut).
platform::Result<std::string> canonical_accelerator(std::string_view text);

// "<Control><Shift>d" → "Ctrl+Shift+D"; "" → "". Unparsable text is returned as it is.
std::string accelerator_display_name(std::string_view accelerator);

// Whether accelerator may be bound to action id beside the others in bindings; the canonical
// form when it may. Refused: an unknown action, an unparsable combination or unknown key, a key
// without Control, Alt or Super (function keys F1–F24 excepted), one the desktop keeps for itself,
// and one another action already uses (named in the error). "" (no shortcut) is always allowed.
platform::Result<std::string> validate_shortcut(const ShortcutBindings& bindings,
                                                std::string_view id, std::string_view accelerator);

// Every action's binding: the configured one where there is one, else the default. Going down the
// actions in order, one whose combination an earlier action already has gets none, with a line.
ShortcutBindings resolve_shortcut_bindings(const ShortcutBindings& configured,
                                           std::vector<std::string>& lines);

}  // namespace inkveil

// A combination (GTK syntax) as the desktops' shortcut services spell it: KDE's key codes and
// the portal's trigger text. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkveil {

// KDE's code for the combination: the key's code ORed with the modifier bits (Shift 0x02000000,
// Control 0x04000000, Alt 0x08000000, Meta 0x10000000). nullopt for "" or a key without a code
// here.
std::optional<int> kde_key_code(std::string_view accelerator);

// The portal's preferred trigger: "CTRL+SHIFT+d" (modifiers CTRL, ALT, SHIFT, LOGO, then the
// key's keysym name). nullopt for "" or unparsable text.
std::optional<std::string> portal_trigger(std::string_view accelerator);

}  // namespace inkveil

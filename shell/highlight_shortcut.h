// The ring's, the disc's and the pointer modes' global shortcuts: each acts once per keystroke.
#pragma once

#include "highlights/highlight_state.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

// Debounced from now, like the overlay toggle.
GlobalShortcut highlight_shortcut(platform::Desktop& desktop, HighlightState& highlight);

// pointer-mode (Control+Shift+L unless configured): the next pointer mode, once per keystroke.
GlobalShortcut pointer_mode_shortcut(platform::Desktop& desktop, std::function<void()> cycle);

}  // namespace inkveil

// Control+Shift+C and Control+Shift+X: switch a highlight, once per keystroke.
#pragma once

#include "highlights/highlight_state.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

// Debounced from now, like the overlay toggle.
GlobalShortcut highlight_shortcut(platform::Desktop& desktop, HighlightState& highlight);

}  // namespace inkveil

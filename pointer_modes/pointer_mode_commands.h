// The page's commands for the pointer modes: the mode (palette entries) and their settings.
#pragma once

#include "core/bridge/dispatcher.h"
#include "pointer_modes/pointer_modes.h"

namespace inkveil {

void add_pointer_mode_commands(bridge::Dispatcher& dispatcher, PointerModes& modes);

// {"mode": "laser", ...the settings}, as get_pointer_modes answers.
bridge::json describe_pointer_modes(const PointerModes& modes);

}  // namespace inkveil

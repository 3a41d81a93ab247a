// The page's commands that switch the highlights and set their colours.
#pragma once

#include "core/bridge/dispatcher.h"
#include "highlights/highlight_state.h"

namespace inkveil {

void add_highlight_commands(bridge::Dispatcher& dispatcher, HighlightState& highlight);

}  // namespace inkveil

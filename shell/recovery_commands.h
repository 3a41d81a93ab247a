// The bridge commands of the recovery file: the overlay page reads it at start to offer the
// drawings back, and removes it once they are stored again (or the user discards them).
#pragma once

#include "core/bridge/dispatcher.h"
#include "platform/shell.h"

namespace inkveil {

void add_recovery_commands(bridge::Dispatcher& dispatcher, const platform::Desktop& desktop);

}  // namespace inkveil

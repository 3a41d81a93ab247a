// The shell's own commands for the overlay window and the settings file.
#pragma once

#include "core/bridge/dispatcher.h"
#include "core/settings.h"
#include "platform/shell.h"

namespace inkveil {

void add_shell_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop,
                        SettingsStore& settings);

}  // namespace inkveil

// The page services every window shell offers: event subscription, dialogs, URL opener.
#pragma once

#include "core/bridge/dispatcher.h"
#include "core/bridge/events.h"
#include "platform/shell.h"

namespace inkveil::bridge {

inline constexpr const char* kListen = "shell:event.listen";
inline constexpr const char* kUnlisten = "shell:event.unlisten";
inline constexpr const char* kConfirm = "shell:dialog.confirm";
inline constexpr const char* kAsk = "shell:dialog.ask";
inline constexpr const char* kOpen = "shell:opener.open";

void add_builtin_commands(Dispatcher& dispatcher, platform::Desktop& desktop, EventHub& events);

}  // namespace inkveil::bridge

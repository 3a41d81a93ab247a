// The tray while a quit waits for the drawings to be stored.
#pragma once

#include "tray/tray_states.h"

namespace inkveil {

inline constexpr const char* kQuitSavingText = "Saving…";

// The title beside the icon and the Quit item say "Saving…" (the item disabled: the quit is
// under way); the countdown stops retitling the tray.
void show_quit_saving(const TrayContext& context);

}  // namespace inkveil

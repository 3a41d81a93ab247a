// The tray icon, once built; every title and icon change goes through it.
#pragma once

#include <memory>

#include "platform/shell.h"

namespace inkveil {

struct TrayHandleState {
  std::unique_ptr<platform::Tray> tray;  // null until start-up has built it
};

// Empty text first, then no title at all; each step's error is ignored.
void clear_tray_title(platform::Tray& tray);
// Does nothing while there is no tray.
void clear_tray_title(TrayHandleState& state);

}  // namespace inkveil

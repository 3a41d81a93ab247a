// The state objects created once at start-up; they live until exit.
#pragma once

#include "shell/bridge/dispatcher.h"
#include "shell/bridge/events.h"

namespace inkveil {

struct AppState {
  bridge::Dispatcher commands;
  bridge::EventHub events;
};

}  // namespace inkveil

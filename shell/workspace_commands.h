// The bridge commands of the workspace store: the overlay page loads and saves its drawings
// through them. Arguments are checked on the main loop where that is cheap; everything else,
// the database included, runs on the store worker, and every answer comes back in call order.
#pragma once

#include "core/bridge/dispatcher.h"
#include "core/settings.h"
#include "store/store_worker.h"

namespace inkveil {

// settings: the "at start" choice, read at each load.
void add_workspace_commands(bridge::Dispatcher& dispatcher, store::StoreWorker& worker,
                            SettingsStore& settings);

}  // namespace inkveil

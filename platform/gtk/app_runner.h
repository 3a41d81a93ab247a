// Runs the process as a single-instance GTK application: the first launch builds everything, a
// later launch hands over to the first (which is told through reactivate) and exits.
#pragma once

#include <functional>
#include <string>

#include "platform/shell.h"

namespace inkveil::gtk {

struct AppLifecycle {
  std::function<platform::Status()> start;  // first activation; an error ends the process
  std::function<void()> reactivate;         // each later launch
  std::function<void()> stop;               // the main loop has ended; tear down windows
};

// Returns the exit status. SIGINT and SIGTERM end the main loop cleanly, so WebKit keeps its data.
int run_single_instance(const std::string& app_id, AppLifecycle& lifecycle, int argc, char** argv);

}  // namespace inkveil::gtk

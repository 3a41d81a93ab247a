// Runs the process as a single-instance GTK application: the first launch builds everything, a
// later launch hands over to the first (which is told through reactivate) and exits.
#pragma once

#include <functional>
#include <string>

#include "platform/shell.h"

namespace inkveil::gtk {

// Ends the event loop; the process then exits with this status.
using QuitFunction = std::function<void(int status)>;

struct AppLifecycle {
  // First activation; an error ends the process. quit stays valid until stop.
  std::function<platform::Status(QuitFunction quit)> start;
  std::function<void()> reactivate;  // each later launch
  // SIGINT or SIGTERM after start: the app quits its own way (saving first). A second signal
  // while that is under way, or one before start, quits at once with status 0.
  std::function<void()> interrupt;
  std::function<void()> stop;  // the main loop has ended; tear down windows
};

// Returns the exit status.
int run_single_instance(const std::string& app_id, AppLifecycle& lifecycle, int argc, char** argv);

}  // namespace inkveil::gtk

// Runs the process as a single-instance GTK application: the first launch builds everything, a
// later launch hands its command line over to the first (its action, or else a reactivation)
// and exits with the action's outcome, its reason printed there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

// Ends the event loop; the process then exits with this status.
using QuitFunction = std::function<void(int status)>;

// An application action, exported on the session bus under the instance's id.
struct ActionSpec {
  std::string name;
  bool takes_int = false;     // its parameter is a 32-bit integer
  bool takes_string = false;  // its parameter is a string
};

struct ActionCall {
  std::string name;
  std::optional<std::int32_t> value;
  std::optional<std::string> text;
};

// An action's outcome; runs once. Dropped without running, the action counts as failed.
using ActionDone = std::function<void(platform::Status)>;

struct AppLifecycle {
  // First activation; an error ends the process. quit stays valid until stop.
  std::function<platform::Status(QuitFunction quit)> start;
  std::function<void()> reactivate;  // each later launch without an action
  // An action, after start; just_started when the instance was started for it.
  std::function<void(const ActionCall& call, bool just_started, ActionDone done)> act;
  // SIGINT or SIGTERM after start: the app quits its own way (saving first, within a bound). A
  // second signal while that is under way is only acknowledged on stderr; one before start
  // quits at once with status 0.
  std::function<void()> interrupt;
  std::function<void()> stop;  // the main loop has ended; tear down windows
};

struct RunOptions {
  std::string instance_id;           // a valid application id
  std::vector<ActionSpec> actions;   // every action the instance exports
  std::optional<ActionCall> action;  // from this command line
  std::string quit_action;           // the action that needs no instance started for it
};

// Returns the exit status.
int run_single_instance(const RunOptions& options, AppLifecycle& lifecycle, char* program);

}  // namespace inkveil::gtk

// Runs the process as a single-instance GTK application: the first launch builds everything, a
// later launch hands over to the first (its action, or else a reactivation) and exits.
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

struct AppLifecycle {
  // First activation; an error ends the process. quit stays valid until stop.
  std::function<platform::Status(QuitFunction quit)> start;
  std::function<void()> reactivate;  // each later launch without an action
  // An action, after start; just_started when the instance was started for it.
  std::function<platform::Status(const ActionCall& call, bool just_started)> act;
  // SIGINT or SIGTERM after start: the app quits its own way (saving first). A second signal
  // while that is under way, or one before start, quits at once with status 0.
  std::function<void()> interrupt;
  std::function<void()> stop;  // the main loop has ended; tear down windows
};

struct RunOptions {
  std::string instance_id;           // a valid application id
  std::vector<ActionSpec> actions;   // every action the instance exports
  std::optional<ActionCall> action;  // from this command line
  std::string quit_action;           // the action that needs no instance started for it
  // Run in a later launch once its action has been sent to the running instance; its answer is
  // the launch's exit status (e.g. after waiting for what the action makes).
  std::function<int(const ActionCall& call)> handed_over;
};

// Returns the exit status.
int run_single_instance(const RunOptions& options, AppLifecycle& lifecycle, char* program);

}  // namespace inkveil::gtk

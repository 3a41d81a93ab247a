#include "platform/gtk/app_runner.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/action_arguments.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

// Answers one command line. GLib sends the exit status to the launch that handed it over when
// the last reference goes, so an action that finishes later (an export) holds this until then.
class CommandLineReply {
 public:
  explicit CommandLineReply(GApplicationCommandLine* command_line)
      : command_line_(retain(command_line)) {}
  ~CommandLineReply() {
    if (!answered_) finish(platform::fail("the running instance ended before the action finished"));
  }
  CommandLineReply(const CommandLineReply&) = delete;
  CommandLineReply& operator=(const CommandLineReply&) = delete;

  void finish(const platform::Status& outcome) {
    answered_ = true;
    status_ = outcome ? 0 : 1;
    if (!outcome) {
      g_application_command_line_printerr(command_line_.get(), "inkveil: %s\n",
                                          outcome.error().c_str());
    }
    g_application_command_line_set_exit_status(command_line_.get(), status_);
  }
  [[nodiscard]] int status() const { return status_; }

 private:
  GObjectPtr<GApplicationCommandLine> command_line_;
  bool answered_ = false;
  int status_ = 0;
};

struct Runner {
  AppLifecycle& lifecycle;
  const RunOptions& options;
  GtkApplication* application = nullptr;
  bool started = false;
  bool failed = false;
  bool interrupted = false;
  int status = 0;

  void quit(int exit_status) {
    status = exit_status;
    g_application_quit(G_APPLICATION(application));
  }

  // False when the start failed; the application is then quitting.
  bool ensure_started() {
    if (started) return !failed;
    started = true;
    // Not every window is an application window: the process lives until asked to quit.
    g_application_hold(G_APPLICATION(application));
    if (auto done = lifecycle.start([this](int exit_status) { quit(exit_status); }); !done) {
      std::cerr << "inkveil: start-up failed: " << done.error() << '\n';
      failed = true;
      g_application_quit(G_APPLICATION(application));
    }
    return !failed;
  }

  void act(const ActionCall& call, ActionDone done) {
    const bool just_started = !started;
    if (!ensure_started()) return done(platform::fail("the running instance failed to start"));
    if (!lifecycle.act) return done({});
    lifecycle.act(call, just_started, std::move(done));
  }

  void reactivate() {
    if (!started) {
      ensure_started();
    } else if (lifecycle.reactivate) {
      lifecycle.reactivate();
    }
  }
};

// An action of `gapplication action`: GLib answers it before it runs, so a failure can only be
// told here.
void act(Runner& runner, const std::string& name, GVariant* parameter) {
  ActionCall call{.name = name, .value = std::nullopt, .text = std::nullopt};
  if (parameter != nullptr && g_variant_is_of_type(parameter, G_VARIANT_TYPE_INT32)) {
    call.value = g_variant_get_int32(parameter);
  } else if (parameter != nullptr && g_variant_is_of_type(parameter, G_VARIANT_TYPE_STRING)) {
    call.text = g_variant_get_string(parameter, nullptr);
  }
  runner.act(call, [](const platform::Status& done) {
    if (!done) std::cerr << "inkveil: " << done.error() << '\n';
  });
}

struct GStrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};

// The primary's own command line, or one a later launch handed over.
int handle_command_line(Runner& runner, GApplicationCommandLine* command_line) {
  int count = 0;
  const std::unique_ptr<gchar*, GStrvFree> argv(
      g_application_command_line_get_arguments(command_line, &count));
  const std::vector<std::string> arguments(argv.get() + std::min(count, 1), argv.get() + count);
  const auto call = read_action_arguments(arguments, runner.options.actions);
  if (!call) {
    g_application_command_line_printerr(command_line, "inkveil: %s\n", call.error().c_str());
    return 2;
  }
  if (!*call) {
    runner.reactivate();
    return 0;
  }
  if (!g_application_command_line_get_is_remote(command_line)) {
    // The action this instance was started for: a failure is told, the instance runs on.
    runner.act(**call, [](const platform::Status& done) {
      if (!done) std::cerr << "inkveil: " << done.error() << '\n';
    });
    return 0;
  }
  auto reply = std::make_shared<CommandLineReply>(command_line);
  runner.act(**call, [reply](const platform::Status& done) { reply->finish(done); });
  // GLib sets the exit status to this return value: the outcome so far, 0 while it is pending.
  return reply->status();
}

gboolean on_quit_signal(gpointer data) {
  auto& runner = *static_cast<Runner*>(data);
  if (!runner.started || !runner.lifecycle.interrupt) {
    runner.quit(0);
  } else if (runner.interrupted) {
    // Cutting the quit short would lose what the page has not stored yet, and the quit is bounded
    // anyway; whoever cannot wait has SIGKILL.
    std::cerr << "inkveil: already quitting: the drawings are being stored first\n";
  } else {
    runner.interrupted = true;
    runner.lifecycle.interrupt();
  }
  return G_SOURCE_CONTINUE;
}

// Removes a main-loop source when the run ends.
class SourceGuard {
 public:
  explicit SourceGuard(guint id) : id_(id) {}
  ~SourceGuard() { g_source_remove(id_); }
  SourceGuard(const SourceGuard&) = delete;
  SourceGuard& operator=(const SourceGuard&) = delete;

 private:
  guint id_;
};

// A later launch: -1 hands its command line to the running instance, which answers with the
// exit status.
gint hand_over(GApplication* application, const RunOptions& options) {
  if (!options.action) {
    std::cerr << "inkveil: already running for this data folder; brought its overlay forward\n";
    return -1;
  }
  if (!g_action_group_has_action(G_ACTION_GROUP(application), options.action->name.c_str())) {
    std::cerr << "inkveil: the running instance does not know --" << options.action->name << '\n';
    return 1;
  }
  return -1;
}

// Before anything starts: registers on the session bus, and a later launch hands its command line
// over here. Returning from g_application_run (not just dropping the application) is what
// unregisters it from the bus again.
gint local_options(GApplication* application, Runner& runner) {
  ErrorSlot error;
  if (!g_application_register(application, nullptr, error.out())) {
    std::cerr << "inkveil: cannot register on the session bus: " << error.message() << '\n';
    return 1;
  }
  if (g_application_get_is_remote(application)) return hand_over(application, runner.options);
  if (runner.options.action && runner.options.action->name == runner.options.quit_action) {
    std::cerr << "inkveil: not running; nothing to quit\n";
    return 0;
  }
  if (runner.options.action && runner.options.action->text) {
    // Its file comes from the running instance's page: a fresh start has nothing drawn yet.
    std::cerr << "inkveil: not running; nothing to export\n";
    return 1;
  }
  return -1;  // go on: the command line starts the app
}

}  // namespace

int run_single_instance(const RunOptions& options, AppLifecycle& lifecycle, char* program) {
  auto application =
      adopt(gtk_application_new(options.instance_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  auto* app = G_APPLICATION(application.get());
  Runner runner{.lifecycle = lifecycle, .options = options, .application = application.get()};
  std::vector<SignalConnection> signals;
  // `gapplication launch` and the like.
  signals.push_back(connect(app, "activate", [&runner](GApplication*) { runner.reactivate(); }));
  signals.push_back(
      connect(app, "command-line", [&runner](GApplication*, GApplicationCommandLine* line) {
        return handle_command_line(runner, line);
      }));
  signals.push_back(connect(
      app, "handle-local-options",
      [&runner](GApplication* self, GVariantDict*) { return local_options(self, runner); }));

  for (const auto& spec : options.actions) {
    const GVariantType* parameter = spec.takes_int      ? G_VARIANT_TYPE_INT32
                                    : spec.takes_string ? G_VARIANT_TYPE_STRING
                                                        : nullptr;
    auto action = adopt(g_simple_action_new(spec.name.c_str(), parameter));
    signals.push_back(connect(action.get(), "activate",
                              [&runner, name = spec.name](GSimpleAction*, GVariant* value) {
                                act(runner, name, value);
                              }));
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
  }

  const SourceGuard interrupt(g_unix_signal_add(SIGINT, &on_quit_signal, &runner));
  const SourceGuard terminate(g_unix_signal_add(SIGTERM, &on_quit_signal, &runner));
  // GLib leaves options it does not know to the command-line handler, in the running instance.
  std::vector<std::string> arguments{program};
  if (options.action)
    std::ranges::move(action_arguments(*options.action), std::back_inserter(arguments));
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = g_application_run(app, static_cast<int>(arguments.size()), argv.data());
  if (runner.started && lifecycle.stop) lifecycle.stop();
  if (runner.failed) return 1;
  return status != 0 ? status : runner.status;
}

}  // namespace inkveil::gtk

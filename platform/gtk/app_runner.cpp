#include "platform/gtk/app_runner.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <iostream>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

struct Runner {
  AppLifecycle& lifecycle;
  const RunOptions& options;
  GtkApplication* application = nullptr;
  std::optional<ActionCall> pending;  // the primary's own command-line action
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

  void act(const ActionCall& call) {
    const bool just_started = !started;
    if (!ensure_started() || !lifecycle.act) return;
    if (auto done = lifecycle.act(call, just_started); !done) {
      std::cerr << "inkveil: " << call.name << ": " << done.error() << '\n';
    }
  }
};

void activated(Runner& runner) {
  if (auto pending = std::exchange(runner.pending, std::nullopt)) {
    runner.act(*pending);
    return;
  }
  if (runner.started) {
    if (runner.lifecycle.reactivate) runner.lifecycle.reactivate();
    return;
  }
  runner.ensure_started();
}

void act(Runner& runner, const std::string& name, GVariant* parameter) {
  ActionCall call{.name = name, .value = std::nullopt, .text = std::nullopt};
  if (parameter != nullptr && g_variant_is_of_type(parameter, G_VARIANT_TYPE_INT32)) {
    call.value = g_variant_get_int32(parameter);
  } else if (parameter != nullptr && g_variant_is_of_type(parameter, G_VARIANT_TYPE_STRING)) {
    call.text = g_variant_get_string(parameter, nullptr);
  }
  runner.act(call);
}

gboolean on_quit_signal(gpointer data) {
  auto& runner = *static_cast<Runner*>(data);
  if (!runner.started || runner.interrupted || !runner.lifecycle.interrupt) {
    runner.quit(0);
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

GVariant* action_parameter(const ActionCall& call) {
  if (call.value) return g_variant_new_int32(*call.value);
  if (call.text) return g_variant_new_string(call.text->c_str());
  return nullptr;
}

// Hands the command line to the primary instance over the session bus.
int hand_over(GApplication* application, const RunOptions& options) {
  if (options.action) {
    const auto& call = *options.action;
    if (!g_action_group_has_action(G_ACTION_GROUP(application), call.name.c_str())) {
      std::cerr << "inkveil: the running instance does not know --" << call.name << '\n';
      return 1;
    }
    g_action_group_activate_action(G_ACTION_GROUP(application), call.name.c_str(),
                                   action_parameter(call));
  } else {
    std::cerr << "inkveil: already running for this data folder; brought its overlay forward\n";
    g_application_activate(application);
  }
  // The calls above are only queued: send them before this process ends.
  if (auto* bus = g_application_get_dbus_connection(application)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  if (options.action && options.handed_over) return options.handed_over(*options.action);
  return 0;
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
  runner.pending = runner.options.action;
  return -1;  // go on: activate starts the app
}

}  // namespace

int run_single_instance(const RunOptions& options, AppLifecycle& lifecycle, char* program) {
  auto application =
      adopt(gtk_application_new(options.instance_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  auto* app = G_APPLICATION(application.get());
  Runner runner{.lifecycle = lifecycle,
                .options = options,
                .application = application.get(),
                .pending = std::nullopt};
  std::vector<SignalConnection> signals;
  signals.push_back(connect(app, "activate", [&runner](GApplication*) { activated(runner); }));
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
  char* argv[] = {program, nullptr};
  const int status = g_application_run(app, 1, argv);
  if (runner.started && lifecycle.stop) lifecycle.stop();
  if (runner.failed) return 1;
  return status != 0 ? status : runner.status;
}

}  // namespace inkveil::gtk

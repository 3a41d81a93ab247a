#include "platform/gtk/app_runner.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <iostream>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {
namespace {

struct Runner {
  AppLifecycle& lifecycle;
  GtkApplication* application = nullptr;
  bool started = false;
  bool failed = false;
  bool interrupted = false;
  int status = 0;

  void quit(int exit_status) {
    status = exit_status;
    g_application_quit(G_APPLICATION(application));
  }
};

void on_activate(GApplication* application, gpointer data) {
  auto& runner = *static_cast<Runner*>(data);
  if (runner.started) {
    if (runner.lifecycle.reactivate) runner.lifecycle.reactivate();
    return;
  }
  runner.started = true;
  // Not every window is an application window: the process lives until asked to quit.
  g_application_hold(application);
  if (auto started = runner.lifecycle.start([&runner](int status) { runner.quit(status); });
      !started) {
    std::cerr << "inkveil: start-up failed: " << started.error() << '\n';
    runner.failed = true;
    g_application_quit(application);
  }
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

}  // namespace

int run_single_instance(const std::string& app_id, AppLifecycle& lifecycle, int argc, char** argv) {
  auto application = adopt(gtk_application_new(app_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  Runner runner{.lifecycle = lifecycle, .application = application.get()};
  g_signal_connect(application.get(), "activate", G_CALLBACK(&on_activate), &runner);
  const SourceGuard interrupt(g_unix_signal_add(SIGINT, &on_quit_signal, &runner));
  const SourceGuard terminate(g_unix_signal_add(SIGTERM, &on_quit_signal, &runner));

  const int status = g_application_run(G_APPLICATION(application.get()), argc, argv);
  if (runner.started && lifecycle.stop) lifecycle.stop();
  if (runner.failed) return 1;
  return status != 0 ? status : runner.status;
}

}  // namespace inkveil::gtk

// System notifications over the freedesktop notification service, sent asynchronously: a daemon
// that hangs or is missing never holds up the main loop, and failures are dropped.
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {

class DesktopNotifier {
 public:
  // Uses the running application's session-bus connection; without one, notify does nothing.
  explicit DesktopNotifier(std::string app_name);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void notify(const std::string& title, const std::string& body) const;
  // The server's name from GetServerInformation, asked whenever a server takes the bus name;
  // empty while none runs or it has not answered.
  [[nodiscard]] const std::string& server_name() const { return server_name_; }

 private:
  static void on_server_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                                 gpointer self);
  static void on_server_vanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static void on_server_information(GObject* source, GAsyncResult* result, gpointer self);

  std::string app_name_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;  // ends the calls still waiting at teardown
  std::string server_name_;
  guint server_watch_ = 0;
};

}  // namespace inkveil::gtk

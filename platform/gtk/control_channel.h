// A test-only control channel: off unless INKVEIL_CONTROL_SOCKET names a UNIX socket path. Each
// line in is one JSON request (see control_requests.h), each line out its answer, in order.
#pragma once

#include <gio/gio.h>

#include <list>
#include <memory>
#include <string>

#include "platform/gtk/desktop.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/loop_monitor.h"
#include "platform/gtk/signal_connection.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class ControlConnection;

class ControlChannel {
 public:
  // Null when the variable is unset or empty.
  static platform::Result<std::unique_ptr<ControlChannel>> from_environment(GtkDesktop& desktop);

  ControlChannel(GtkDesktop& desktop, std::string path);
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // Listens with owner-only permissions, replacing a stale socket file.
  platform::Status listen();

 private:
  void accept(GSocketConnection* connection);

  GtkDesktop& desktop_;
  LoopMonitor loop_;
  std::string path_;
  GObjectPtr<GSocketService> service_;
  std::list<std::unique_ptr<ControlConnection>> connections_;
  SignalConnection incoming_;
};

}  // namespace inkveil::gtk

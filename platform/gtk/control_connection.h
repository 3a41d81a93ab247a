// One client of the control channel: reads a request line, answers it, then reads the next.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/gtk/control_requests.h"
#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {

class ControlConnection {
 public:
  // closed runs when the peer hangs up or the stream fails; the owner may delete the connection.
  ControlConnection(ControlTarget target, GSocketConnection* connection,
                    std::function<void(ControlConnection*)> closed);
  ~ControlConnection();
  ControlConnection(const ControlConnection&) = delete;
  ControlConnection& operator=(const ControlConnection&) = delete;

 private:
  void read_next();
  void send(const nlohmann::json& answer);
  void close();
  static void on_line(GObject* source, GAsyncResult* result, gpointer self);
  static void on_written(GObject* source, GAsyncResult* result, gpointer self);

  ControlTarget target_;
  std::function<void(ControlConnection*)> closed_;
  GObjectPtr<GSocketConnection> connection_;
  GObjectPtr<GDataInputStream> input_;
  GObjectPtr<GCancellable> cancellable_;
  std::string outgoing_;  // must live until its write completes
};

}  // namespace inkveil::gtk

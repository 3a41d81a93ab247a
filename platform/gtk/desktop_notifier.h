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

 private:
  std::string app_name_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;  // ends the calls still waiting at teardown
};

}  // namespace inkveil::gtk

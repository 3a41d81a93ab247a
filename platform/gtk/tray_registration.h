// Makes sure the tray item reaches the StatusNotifierWatcher.
//
// libayatana-appindicator watches the watcher's name and fetches its own bus connection at the
// same time, both asynchronously. When the name is seen first, the library asks for a watcher
// proxy on a connection it does not have yet: the proxy is never made, the item is never
// registered and no fallback icon appears either, so the tray stays empty until the watcher
// restarts. This follows the watcher too and, when the item has not connected a moment after
// the watcher appeared, registers the item's object path itself.
#pragma once

#include <gio/gio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {

// The object path the library exports an item with this id on.
std::string indicator_item_path(std::string_view id);

class TrayRegistration {
 public:
  // indicator must outlive this.
  TrayRegistration(AppIndicator* indicator, std::string item_path);
  ~TrayRegistration();
  TrayRegistration(const TrayRegistration&) = delete;
  TrayRegistration& operator=(const TrayRegistration&) = delete;

 private:
  static void on_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                          gpointer self);
  static void on_vanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static gboolean on_grace_over(gpointer self);
  void stop_waiting();

  AppIndicator* indicator_;
  std::string item_path_;
  GObjectPtr<GDBusConnection> bus_;  // the connection the watcher was last seen on
  guint watch_ = 0;
  guint grace_ = 0;
};

}  // namespace inkveil::gtk

#include "platform/gtk/tray_registration.h"

#include <chrono>

namespace inkveil::gtk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPathPrefix = "/org/ayatana/NotificationItem/";
// Long enough for the library to register on a loaded machine; a late second registration of
// the same item is harmless, watchers keep one entry per item.
constexpr std::chrono::milliseconds kGrace{2000};

}  // namespace

std::string indicator_item_path(std::string_view id) {
  std::string path(kItemPathPrefix);
  for (const char c : id) path += g_ascii_isalnum(c) ? c : '_';
  return path;
}

TrayRegistration::TrayRegistration(AppIndicator* indicator, std::string item_path)
    : indicator_(indicator), item_path_(std::move(item_path)) {
  watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                            &on_appeared, &on_vanished, this, nullptr);
}

TrayRegistration::~TrayRegistration() {
  stop_waiting();
  g_bus_unwatch_name(watch_);
}

void TrayRegistration::on_appeared(GDBusConnection* bus, const gchar*, const gchar*,
                                   gpointer self) {
  auto& registration = *static_cast<TrayRegistration*>(self);
  registration.stop_waiting();
  registration.bus_ = retain(bus);
  registration.grace_ =
      g_timeout_add(static_cast<guint>(kGrace.count()), &on_grace_over, &registration);
}

void TrayRegistration::on_vanished(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<TrayRegistration*>(self)->stop_waiting();
}

gboolean TrayRegistration::on_grace_over(gpointer self) {
  auto& registration = *static_cast<TrayRegistration*>(self);
  registration.grace_ = 0;
  gboolean connected = FALSE;
  g_object_get(registration.indicator_, "connected", &connected, nullptr);
  if (connected == FALSE && registration.bus_) {
    // No reply is awaited: an error here would only mean the watcher went away meanwhile.
    g_dbus_connection_call(registration.bus_.get(), kWatcherName, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem",
                           g_variant_new("(s)", registration.item_path_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  return G_SOURCE_REMOVE;
}

void TrayRegistration::stop_waiting() {
  if (grace_ != 0) g_source_remove(grace_);
  grace_ = 0;
  bus_.reset();
}

}  // namespace inkveil::gtk

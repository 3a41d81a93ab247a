#include "platform/gtk/desktop_notifier.h"

#include <utility>

namespace inkveil::gtk {
namespace {

// A daemon that has not answered by then never will; the call is dropped.
constexpr int kCallTimeoutMs = 10000;
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

void on_notified(GObject* source, GAsyncResult* result, gpointer) {
  ErrorSlot ignored;
  if (GVariant* reply =
          g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, ignored.out())) {
    g_variant_unref(reply);
  }
}

GObjectPtr<GDBusConnection> application_bus() {
  GApplication* application = g_application_get_default();
  GDBusConnection* bus =
      application != nullptr ? g_application_get_dbus_connection(application) : nullptr;
  return bus != nullptr ? retain(bus) : nullptr;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string app_name)
    : app_name_(std::move(app_name)),
      bus_(application_bus()),
      cancellable_(adopt(g_cancellable_new())) {
  if (!bus_) return;
  // Watching starts no server: the first notification does that, and the watch then hears it.
  server_watch_ = g_bus_watch_name_on_connection(
      bus_.get(), kService, G_BUS_NAME_WATCHER_FLAGS_NONE, &DesktopNotifier::on_server_appeared,
      &DesktopNotifier::on_server_vanished, this, nullptr);
}

DesktopNotifier::~DesktopNotifier() {
  if (server_watch_ != 0) g_bus_unwatch_name(server_watch_);
  g_cancellable_cancel(cancellable_.get());
}

void DesktopNotifier::on_server_appeared(GDBusConnection* bus, const gchar*, const gchar* owner,
                                         gpointer self) {
  auto* notifier = static_cast<DesktopNotifier*>(self);
  // Asked of the owner itself, so that a call never starts a server.
  g_dbus_connection_call(bus, owner, kPath, kService, "GetServerInformation", nullptr,
                         G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs,
                         notifier->cancellable_.get(), &DesktopNotifier::on_server_information,
                         notifier);
}

void DesktopNotifier::on_server_vanished(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<DesktopNotifier*>(self)->server_name_.clear();
}

void DesktopNotifier::on_server_information(GObject* source, GAsyncResult* result, gpointer self) {
  ErrorSlot error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out());
  // A cancelled call may come after the notifier is gone: self is touched only otherwise.
  if (reply == nullptr) return;
  const gchar* name = nullptr;
  g_variant_get(reply, "(&s&s&s&s)", &name, nullptr, nullptr, nullptr);
  static_cast<DesktopNotifier*>(self)->server_name_ = name != nullptr ? name : "";
  g_variant_unref(reply);
}

void DesktopNotifier::notify(const std::string& title, const std::string& body) const {
  if (!bus_) return;
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", app_name_.c_str(), 0U, "", title.c_str(),
                                      body.c_str(), nullptr, &hints, -1);
  g_dbus_connection_call(bus_.get(), "org.freedesktop.Notifications",
                         "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                         "Notify", arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                         kCallTimeoutMs, cancellable_.get(), &on_notified, nullptr);
}

}  // namespace inkveil::gtk

#include "platform/gtk/desktop_notifier.h"

#include <utility>

namespace inkveil::gtk {
namespace {

// A daemon that has not answered by then never will; the call is dropped.
constexpr int kCallTimeoutMs = 10000;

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
      cancellable_(adopt(g_cancellable_new())) {}

DesktopNotifier::~DesktopNotifier() { g_cancellable_cancel(cancellable_.get()); }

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

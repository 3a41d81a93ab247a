// A StatusNotifierWatcher that accepts every item and says a host is there, so that tray items
// register and can be driven over the bus.
#include <string>

#include "tests/e2e/support/helper/bus_service.h"
#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

// The types declared here bind the code below: on_get has to return values of exactly these
// property types, and the signal sent from on_call has to carry one string.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// Makes a JSON string literal by putting a backslash before quotes and backslashes: a"b becomes
// "a\"b".
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Both register methods end in the same empty reply. Registering a host has no other effect, since
// on_get reports a host from the start.
void on_call(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
             gpointer) {
  if (std::string(method) == "RegisterStatusNotifierItem") {
    const gchar* service = nullptr;
    // "&s" borrows the string from parameters instead of copying it, so it must not be freed.
    g_variant_get(parameters, "(&s)", &service);
    // Items name either their object path (then the sender is the bus name) or a bus name.
    const bool is_path = service[0] == '/';
    // A sender :1.42 that passes /org/example/Item gives bus :1.42 and that path. One that passes
    // org.example.Item gives that bus name and the default path /StatusNotifierItem.
    const std::string item_bus = is_path ? sender : service;
    const std::string item_path = is_path ? service : "/StatusNotifierItem";
    report(R"({"bus": )" + quoted(item_bus) + R"(, "path": )" + quoted(item_path) + "}");
    // The null destination broadcasts the signal. Its argument is the bus name and path run
    // together, such as :1.42/StatusNotifierItem.
    g_dbus_connection_emit_signal(bus, nullptr, path, interface, "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", (item_bus + item_path).c_str()), nullptr);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// GDBus takes over the returned value, so nothing is freed here.
GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                 GError**, gpointer) {
  const std::string name = property;
  if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
  if (name == "ProtocolVersion") return g_variant_new_int32(0);
  // Of the declared properties only the item list gets here. It stays empty even after
  // registrations, because items are not stored: they are known only from the report and the
  // signal.
  return g_variant_new_strv(nullptr, 0);
}

}  // namespace

int run_tray_watcher() {
  return serve_on_session_bus({.name = "org.kde.StatusNotifierWatcher",
                               .path = "/StatusNotifierWatcher",
                               .introspection = kIntrospection,
                               .vtable = {&on_call, &on_get, nullptr, {}},
                               .data = nullptr});
}

}  // namespace inkveil::test_helper

/*
 * Puts one object on the session bus under a well-known name and blocks in a GLib main loop. GIO's
 * callbacks run inside that loop: the object is exported once the connection exists, then gaining
 * the name prints the ready line. Failure to export, or losing the name, records status 1 and
 * quits the loop, which lets the blocked call return.
 */
#include "tests/e2e/support/helper/bus_service.h"

#include <iostream>
#include <memory>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

using LoopPtr = std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)>;
using NodePtr = std::unique_ptr<GDBusNodeInfo, decltype(&g_dbus_node_info_unref)>;
using ErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;

struct Run {
  const BusService& service;
  GMainLoop* loop;
  GDBusInterfaceInfo* interface;
  int status = 0;

  void fail(const std::string& why) {
    std::cerr << why << '\n';
    status = 1;
    g_main_loop_quit(loop);
  }
};

void on_bus(GDBusConnection* bus, const gchar*, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  GError* raw = nullptr;
  // Registration comes before the name is requested, so a client that sees the name finds the
  // object already there. An id of 0 means failure, with raw set.
  if (g_dbus_connection_register_object(bus, run.service.path, run.interface, &run.service.vtable,
                                        run.service.data, nullptr, &raw) == 0) {
    const ErrorPtr error(raw, &g_error_free);
    run.fail(std::string("cannot export ") + run.service.path + ": " + error->message);
  }
}

void on_name_acquired(GDBusConnection*, const gchar*, gpointer) { report(R"({"ready": true})"); }

// GIO also calls this when no bus connection could be made or another process holds the name.
void on_name_lost(GDBusConnection*, const gchar* name, gpointer data) {
  static_cast<Run*>(data)->fail(std::string("cannot own ") + name);
}

}  // namespace

int serve_on_session_bus(const BusService& service) {
  const NodePtr node(g_dbus_node_info_new_for_xml(service.introspection, nullptr),
                     &g_dbus_node_info_unref);
  const LoopPtr loop(g_main_loop_new(nullptr, FALSE), &g_main_loop_unref);
  Run run{.service = service, .loop = loop.get(), .interface = node->interfaces[0]};
  const guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, service.name, G_BUS_NAME_OWNER_FLAGS_NONE,
                                     &on_bus, &on_name_acquired, &on_name_lost, &run, nullptr);
  g_main_loop_run(loop.get());
  g_bus_unown_name(owner);
  return run.status;
}

}  // namespace inkveil::test_helper

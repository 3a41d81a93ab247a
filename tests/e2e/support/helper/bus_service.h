// Owning a well-known name on the session bus with one object, and running until killed.
#pragma once

#include <gio/gio.h>

namespace inkveil::test_helper {

struct BusService {
  const char* name;
  const char* path;
  const char* introspection;  // one interface
  GDBusInterfaceVTable vtable;
  gpointer data;
};

// Reports {"ready": true} once the name is ours; returns 1 if it cannot be had.
int serve_on_session_bus(const BusService& service);

}  // namespace inkveil::test_helper

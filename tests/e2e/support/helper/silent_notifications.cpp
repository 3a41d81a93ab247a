// A notification daemon that takes every call and answers none.
#include <string>
#include <vector>

#include "tests/e2e/support/helper/bus_service.h"
#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

// GDBus checks calls against this description and answers undeclared methods with an error itself,
// so a method has to be listed here for its call to reach on_call and be held.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

struct Daemon {
  std::string server_name;  // "": GetServerInformation is held too
  // Held, never answered: the callers wait until their own timeouts.
  std::vector<GDBusMethodInvocation*> unanswered;
};

// Runs for each method call on the object. data is the Daemon that run_silent_notifications keeps
// on its stack.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
  auto& daemon = *static_cast<Daemon*>(data);
  // With a name set, a client that asks who the server is gets an answer at once, and only its
  // other calls hang.
  if (std::string(method) == "GetServerInformation" && !daemon.server_name.empty()) {
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(ssss)", daemon.server_name.c_str(), "inkveil-tests", "1.0", "1.2"));
    return;
  }
  // The handler owns the invocation, and GDBus sends a reply only when one is returned through it.
  // Keeping the pointer therefore leaves the caller with neither a result nor an error.
  daemon.unanswered.push_back(invocation);
  // The number counts all held calls, not just notifications: a GetCapabilities held before the
  // first Notify makes that one report 2.
  if (std::string(method) == "Notify") {
    report(R"({"notify": )" + std::to_string(daemon.unanswered.size()) + "}");
  }
}

}  // namespace

int run_silent_notifications(const std::string& server_name) {
  // Must outlive the serving call below, since on_call reaches it through the raw pointer in data.
  Daemon daemon{server_name, {}};
  return serve_on_session_bus({.name = "org.freedesktop.Notifications",
                               .path = "/org/freedesktop/Notifications",
                               .introspection = kIntrospection,
                               .vtable = {&on_call, nullptr, nullptr, {}},
                               .data = &daemon});
}

}  // namespace inkveil::test_helper

/*
 * Gives tests a message bus of their own and a scripted service on it. The service runs a main
 * loop on its own thread, where it records each method call and passes it to the test's answer
 * function, while the test thread makes calls or pumps its own loop with run_until. The list of
 * recorded calls is shared between the two threads and guarded by a mutex. A service needs a
 * running bus when it is built, because its constructor connects to it.
 */
#include "tests/unit/dbus/private_bus.h"

#include <chrono>
#include <condition_variable>
#include <stdexcept>

namespace inkveil::testing {

PrivateBus::PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }

PrivateBus::~PrivateBus() {
  g_test_dbus_down(bus_);
  g_object_unref(bus_);
}

GDBusConnection* PrivateBus::connect() const {
  GError* error = nullptr;
  // Opens a separate connection instead of GLib's shared one, so the service and the code under
  // test are distinct peers with their own unique names.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      g_test_dbus_get_bus_address(bus_),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection == nullptr) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("private bus: " + message);
  }
  return connection;
}

// Polls without blocking, so done() is checked about every millisecond even when no event arrives.
// The time limit turns a hang into a false result.
bool PrivateBus::run_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

FakeService::FakeService(const PrivateBus& bus, std::string name, std::string path, std::string xml,
                         Answer answer)
    : connection_(bus.connect()),
      path_(std::move(path)),
      xml_(std::move(xml)),
      answer_(std::move(answer)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
  std::mutex ready_mutex;
  std::condition_variable ready;
  bool registered = false;
  thread_ = std::thread([&] {
    // This must come before the registration: GDBus delivers an object's calls to the context that
    // is the thread's default at that moment.
    g_main_context_push_thread_default(context_);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
    static const GDBusInterfaceVTable kVTable{&FakeService::on_call, nullptr, nullptr, {}};
    for (auto** info = node->interfaces; *info != nullptr; ++info) {
      g_dbus_connection_register_object(connection_, path_.c_str(), *info, &kVTable, this, nullptr,
                                        nullptr);
    }
    g_dbus_node_info_unref(node);
    // The name is requested after the objects are registered, so a client that sees the name
    // appear finds them in place.
    GVariant* owned = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name.c_str(), 4U), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    {
      const std::lock_guard lock(ready_mutex);
      registered = true;
    }
    ready.notify_one();
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  std::unique_lock lock(ready_mutex);
  // Holds the constructor until the thread has been through its setup, so a test's first call does
  // not race it.
  ready.wait(lock, [&] { return registered; });
}

// The thread uses the connection, loop and context, so it has to be stopped and joined before they
// are released.
FakeService::~FakeService() {
  g_main_loop_quit(loop_);
  thread_.join();
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

std::vector<std::string> FakeService::calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

void FakeService::emit(const std::string& path, const std::string& interface,
                       const std::string& signal, GVariant* parameters) const {
  g_dbus_connection_emit_signal(connection_, nullptr, path.c_str(), interface.c_str(),
                                signal.c_str(), parameters, nullptr);
  // Pushes the signal out before returning, so it does not linger in the send queue.
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void FakeService::on_call(GDBusConnection*, const gchar* sender, const gchar*,
                          const gchar* interface, const gchar* method, GVariant* parameters,
                          GDBusMethodInvocation* invocation, gpointer self) {
  auto& service = *static_cast<FakeService*>(self);
  {
    char* printed = g_variant_print(parameters, FALSE);
    // GVariant marks some numbers' type and not others; the tests compare values.
    std::string text = printed;
    g_free(printed);
    // Turns "(uint32 4, 'x')" into "(4, 'x')". The search resumes at the same position because the
    // erased text has closed up.
    for (auto at = text.find("uint32 "); at != std::string::npos; at = text.find("uint32 ", at)) {
      text.erase(at, 7);
    }
    // The lock ends with this block, before the answer function runs; an answer that called
    // calls() would otherwise deadlock.
    const std::lock_guard lock(service.mutex_);
    service.calls_.push_back(std::string(method) + text);
  }
  GVariant* reply = service.answer_(interface, method, parameters, sender);
  if (reply == nullptr) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Failed", "refused");
  } else {
    g_dbus_method_invocation_return_value(invocation, reply);
  }
}

}  // namespace inkveil::testing

// A private session bus for a test, and a fake D-Bus service on it answering from its own thread
// (so the code under test may call it synchronously from the test's thread).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inkveil::testing {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // A new connection to the bus (one reference, the caller's).
  [[nodiscard]] GDBusConnection* connect() const;
  // Runs the test thread's main loop until done() holds or about five seconds pass.
  static bool run_until(const std::function<bool()>& done);

 private:
  GTestDBus* bus_;
};

// One object at path under name, implementing the interfaces in xml; answer gets every method
// call (interface, method, parameters, the caller's unique name) and returns the reply (nullptr:
// an error reply).
class FakeService {
 public:
  using Answer = std::function<GVariant*(const std::string& interface, const std::string& method,
                                         GVariant* parameters, const std::string& sender)>;
  FakeService(const PrivateBus& bus, std::string name, std::string path, std::string xml,
              Answer answer);
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // "Method(parameters as text)" for each call, in order.
  [[nodiscard]] std::vector<std::string> calls() const;
  void emit(const std::string& path, const std::string& interface, const std::string& signal,
            GVariant* parameters) const;
  [[nodiscard]] GDBusConnection* connection() const { return connection_; }

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self);

  GDBusConnection* connection_;
  std::string path_;
  std::string xml_;
  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
};

}  // namespace inkveil::testing

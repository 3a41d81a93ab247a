/*
 * Listens on a UNIX socket and keeps one ControlConnection for each client. from_environment
 * builds the channel and calls listen, which prepares the path, binds the socket and connects the
 * incoming signal to accept. Each connection gets a callback that removes it from the channel's
 * list, so the channel must outlive its connections.
 */
#include "platform/gtk/control_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/gtk/control_connection.h"

namespace inkveil::gtk {
namespace {

// Restores the process umask when the socket exists.
class ScopedUmask {
 public:
  // umask returns the old mask as it sets the new one.
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace

platform::Result<std::unique_ptr<ControlChannel>> ControlChannel::from_environment(
    GtkDesktop& desktop) {
  const char* path = g_getenv("INKVEIL_CONTROL_SOCKET");
  if (path == nullptr || *path == '\0') return std::unique_ptr<ControlChannel>();
  auto channel = std::make_unique<ControlChannel>(desktop, path);
  // Dropping the channel here runs its destructor, which cleans up whatever listen had set up.
  if (auto listening = channel->listen(); !listening) return std::unexpected(listening.error());
  return channel;
}

ControlChannel::ControlChannel(GtkDesktop& desktop, std::string path)
    : desktop_(desktop), path_(std::move(path)) {}

ControlChannel::~ControlChannel() {
  // Connections go first, while the desktop, the loop monitor and the list they refer to still
  // exist.
  connections_.clear();
  if (service_) {
    incoming_.disconnect();
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    unlink(path_.c_str());
  }
}

platform::Status ControlChannel::listen() {
  struct stat existing {};
  // lstat does not follow links, so a symbolic link is refused like any other file that is not a
  // socket. A leftover socket must go, because binding to an existing path fails.
  if (lstat(path_.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      return platform::fail("control socket path " + path_ + " exists and is not a socket");
    }
    unlink(path_.c_str());
  }
  service_ = adopt(g_socket_service_new());
  auto address = adopt(g_unix_socket_address_new(path_.c_str()));
  ErrorSlot error;
  {
    // Owner-only from the moment the socket file appears.
    const ScopedUmask owner_only(0077);
    if (g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), address.get(),
                                      G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                      nullptr, error.out()) == FALSE) {
      // Without a service the destructor leaves the path alone, so it does not remove a file this
      // channel failed to bind.
      service_.reset();
      return platform::fail("cannot listen on " + path_ + ": " + error.message());
    }
  }
  // Under the mask 0077 the socket starts with at most 0700; this leaves 0600.
  if (chmod(path_.c_str(), 0600) != 0) {
    return platform::fail("cannot restrict " + path_ + ": " + std::strerror(errno));
  }
  incoming_ = connect(service_.get(), "incoming",
                      [this](GSocketService*, GSocketConnection* connection, GObject*) {
                        accept(connection);
                        return gboolean{TRUE};
                      });
  g_socket_service_start(service_.get());
  return {};
}

void ControlChannel::accept(GSocketConnection* connection) {
  auto closed = [this](ControlConnection* done) {
    // This destroys the connection, so done must not be used afterwards.
    connections_.remove_if([done](const auto& each) { return each.get() == done; });
  };
  connections_.push_back(std::make_unique<ControlConnection>(ControlTarget{desktop_, loop_},
                                                             connection, std::move(closed)));
}

}  // namespace inkveil::gtk

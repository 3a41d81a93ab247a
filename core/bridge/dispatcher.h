// The command table: name → handler, with the windows allowed to call it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/call.h"

namespace inkveil::bridge {

enum class Access {
  any_window,      // the shell's own commands
  main_only,       // built-in dialogs and opener
  main_and_toast,  // event subscription
};

bool allowed(Access access, std::string_view sender);

// How much message text a command takes. Only commands that carry drawings and images are large.
enum class MessageSize { small, large };
inline constexpr std::size_t kSmallMessageBytes = 1024 * 1024;
inline constexpr std::size_t kLargeMessageBytes = 64 * 1024 * 1024;

class Dispatcher {
 public:
  using Handler = std::function<void(const Call&, const Reply&)>;
  using SyncHandler = std::function<platform::Result<json>(const Call&)>;

  void add(std::string name, Access access, Handler handler, MessageSize size = MessageSize::small);
  void add_sync(std::string name, Access access, SyncHandler handler,
                MessageSize size = MessageSize::small);

  // Unknown names and forbidden senders are rejected before any handler runs.
  void dispatch(const Call& call, const Reply& reply) const;

  [[nodiscard]] bool has(std::string_view name) const;

  struct Registered {
    std::string name;
    Access access;
    MessageSize size;
  };
  // Every command, by name: what the page's contract table is checked against.
  [[nodiscard]] std::vector<Registered> registered() const;

  // The most bytes of message text the command takes; an unknown name gets the small limit.
  [[nodiscard]] std::size_t size_limit(std::string_view name) const;

 private:
  struct Entry {
    Access access;
    Handler handler;
    MessageSize size;
  };
  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace inkveil::bridge

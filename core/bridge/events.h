// Event subscriptions of the pages, and broadcast to them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/bridge/json.h"
#include "platform/shell.h"

namespace inkveil::bridge {

// The script that hands one emission to a page. Both parts are JSON-encoded with every
// non-ASCII character escaped (U+2028/2029 included) and "</" broken up, so no payload can
// end the literal or the script it sits in.
std::string emit_script(std::string_view event, const json& payload);

class EventHub {
 public:
  std::uint64_t subscribe(const std::string& window, const std::string& event);
  // False when no such subscription exists for that window.
  bool unsubscribe(const std::string& window, const std::string& event, std::uint64_t id);
  // The window's page is gone or reloading: its subscriptions end with it.
  void forget_window(std::string_view window);
  [[nodiscard]] bool has_listener(std::string_view window, std::string_view event) const;

  // Broadcast: every window with a subscription to the event gets it once; failures drop.
  void emit(platform::Desktop& desktop, std::string_view event, const json& payload) const;

 private:
  struct Subscription {
    std::string window;
    std::string event;
    friend auto operator<=>(const Subscription&, const Subscription&) = default;
  };
  std::map<std::uint64_t, Subscription> by_id_;
  std::uint64_t next_id_ = 1;
};

}  // namespace inkveil::bridge

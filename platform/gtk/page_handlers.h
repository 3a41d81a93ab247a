// Where the web views hand over what their pages do; set once the core exists.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/bridge/call.h"

namespace inkveil::gtk {

struct PageHandlers {
  std::function<void(const bridge::Call&, const bridge::Reply&)> call;
  // A window's web view started showing a new document.
  std::function<void(std::string_view label)> reset;
  // The most message bytes a command takes (the bridge's per-command declaration).
  std::function<std::size_t(std::string_view command)> size_limit;
};

}  // namespace inkveil::gtk

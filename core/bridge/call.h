// One command call from a page, and the way its answer goes back.
#pragma once

#include <functional>
#include <string>

#include "core/bridge/json.h"
#include "platform/shell.h"

namespace inkveil::bridge {

struct Call {
  std::string sender;  // label of the window whose web view sent it, set natively
  std::string name;
  json args = json::object();
};

// Called exactly once per call, possibly later (dialogs answer on a later main-loop turn).
using Reply = std::function<void(platform::Result<json>)>;

// The answer of a command whose only result is success or an error text.
inline platform::Result<json> null_or_error(const platform::Status& status) {
  if (!status) return std::unexpected(status.error());
  return json(nullptr);
}

}  // namespace inkveil::bridge

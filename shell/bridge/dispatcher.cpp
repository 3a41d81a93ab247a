/*
 * Routes a page's call to the handler registered under its name, once the sending window's label
 * passes that command's access rule. An unknown name or a refused window is answered with an
 * error, and the handler doesn't run.
 */
#include "shell/bridge/dispatcher.h"

#include "shell/app_context.h"
#include "shell/windows.h"

namespace inkveil::bridge {

bool allowed(Access access, std::string_view sender) {
  switch (access) {
    case Access::any_window:
      return true;
    case Access::main_only:
      return sender == kMainLabel;
    case Access::main_and_toast:
      return sender == kMainLabel || sender == kTimerToastLabel;
  }
  // Reached only by a value outside the enum, which is refused.
  return false;
}

// Adding a name again replaces both its handler and its access rule.
void Dispatcher::add(std::string name, Access access, Handler handler) {
  commands_.insert_or_assign(std::move(name), Entry{access, std::move(handler)});
}

// Wraps a handler that returns its answer, so the reply is made before dispatch returns.
void Dispatcher::add_sync(std::string name, Access access, SyncHandler handler) {
  add(std::move(name), access,
      [handler = std::move(handler)](const Call& call, const Reply& reply) {
        reply(handler(call));
      });
}

void Dispatcher::dispatch(const Call& call, const Reply& reply) const {
  const auto it = commands_.find(call.name);
  if (it == commands_.end()) {
    reply(platform::fail("command " + call.name + " not found"));
    return;
  }
  if (!allowed(it->second.access, call.sender)) {
    reply(
        platform::fail("command " + call.name + " not allowed from window '" + call.sender + "'"));
    return;
  }
  it->second.handler(call, reply);
}

bool Dispatcher::has(std::string_view name) const { return commands_.contains(name); }

}  // namespace inkveil::bridge

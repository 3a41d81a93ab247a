/*
 * Keeps a table of commands by name and routes each call to its handler. A call must name a known
 * command and come from a window its access level admits; otherwise it is answered with an error
 * and no handler runs. Synchronous handlers are wrapped to fit the same replying form, so dispatch
 * has a single path.
 */
#include "core/bridge/dispatcher.h"

#include "core/bridge/printable.h"
#include "core/window_labels.h"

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
  // Reached only by a value outside the listed levels, which is denied.
  return false;
}

void Dispatcher::add(std::string name, Access access, Handler handler, MessageSize size) {
  // Adding a name again replaces its handler, access and size together.
  commands_.insert_or_assign(std::move(name), Entry{access, std::move(handler), size});
}

void Dispatcher::add_sync(std::string name, Access access, SyncHandler handler, MessageSize size) {
  add(
      std::move(name), access,
      [handler = std::move(handler)](const Call& call, const Reply& reply) {
        reply(handler(call));
      },
      size);
}

void Dispatcher::dispatch(const Call& call, const Reply& reply) const {
  const auto it = commands_.find(call.name);
  if (it == commands_.end()) {
    reply(platform::fail("command " + printable(call.name) + " not found"));
    return;
  }
  if (!allowed(it->second.access, call.sender)) {
    reply(platform::fail("command " + printable(call.name) + " not allowed from window '" +
                         printable(call.sender) + "'"));
    return;
  }
  // From here the handler owns the duty to reply; dispatch adds no answer of its own.
  it->second.handler(call, reply);
}

bool Dispatcher::has(std::string_view name) const { return commands_.contains(name); }

std::vector<Dispatcher::Registered> Dispatcher::registered() const {
  std::vector<Registered> list;
  list.reserve(commands_.size());
  for (const auto& [name, entry] : commands_) list.push_back({name, entry.access, entry.size});
  return list;
}

std::size_t Dispatcher::size_limit(std::string_view name) const {
  const auto it = commands_.find(name);
  // An unknown name gets the small limit, so only a command registered as large raises it.
  const bool large = it != commands_.end() && it->second.size == MessageSize::large;
  return large ? kLargeMessageBytes : kSmallMessageBytes;
}

}  // namespace inkveil::bridge

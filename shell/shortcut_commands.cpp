/*
 * Lets the overlay page read and change the global shortcuts through the registry. Commands that
 * change a binding answer with the full list after the change, so the page need not ask again; a
 * refused change answers with its error instead.
 */
#include "shell/shortcut_commands.h"

#include "core/bridge/args.h"
#include "core/bridge/printable.h"

namespace inkveil {

using bridge::Access;
using bridge::all;
using bridge::Args;
using bridge::Call;
using bridge::json;
using bridge::then;

void add_shortcut_commands(bridge::Dispatcher& dispatcher, ShortcutRegistry& shortcuts) {
  // What every shortcut command answers with: the bindings as they now are.
  const auto describe = [&shortcuts]() -> platform::Result<json> { return shortcuts.describe(); };

  // Handlers take describe by copy because the local one is gone by the time they run; the
  // registry it refers to must outlive them.
  dispatcher.add_sync("get_shortcuts", Access::main_only,
                      [describe](const Call&) { return describe(); });

  dispatcher.add_sync("set_shortcut", Access::main_only, [&shortcuts, describe](const Call& call) {
    const Args args(call.name, call.args);
    return then(all(args.string("id"), args.string("accelerator")),
                [&](const std::string& id, const std::string& accelerator) {
                  // The list is built only after set has gone through, so it shows the new
                  // binding.
                  return then(shortcuts.set(id, accelerator), describe);
                });
  });

  dispatcher.add_sync(
      "suspend_global_shortcuts", Access::main_only, [&shortcuts](const Call& call) {
        const Args args(call.name, call.args);
        return then(args.boolean("suspended"), [&](bool suspended) -> platform::Result<json> {
          shortcuts.set_suspended(suspended);
          return nullptr;
        });
      });

  dispatcher.add_sync(
      "reset_shortcuts", Access::main_only,
      [&shortcuts, describe](const Call& call) -> platform::Result<json> {
        // Only a missing id resets everything. An id that is present but null goes on to the
        // string check below.
        if (!call.args.is_object() || !call.args.contains("id")) {
          return then(shortcuts.reset_all(), describe);
        }
        return then(Args(call.name, call.args).string("id"),
                    [&](const std::string& id) -> platform::Result<json> {
                      // Resetting one action means setting its default, so the action has to be
                      // found first.
                      const auto* action = find_shortcut_action(id);
                      if (action == nullptr) {
                        return platform::fail("Unknown shortcut action: " + bridge::printable(id));
                      }
                      return then(shortcuts.set(id, action->default_accelerator), describe);
                    });
      });
}

}  // namespace inkveil

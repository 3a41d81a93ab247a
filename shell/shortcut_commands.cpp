#include "shell/shortcut_commands.h"

#include "core/bridge/args.h"
#include "core/bridge/printable.h"

namespace inkveil {

using bridge::Access;
using bridge::Args;
using bridge::Call;
using bridge::json;

void add_shortcut_commands(bridge::Dispatcher& dispatcher, ShortcutRegistry& shortcuts) {
  dispatcher.add_sync(
      "get_shortcuts", Access::main_only,
      [&shortcuts](const Call&) -> platform::Result<json> { return shortcuts.describe(); });

  dispatcher.add_sync("set_shortcut", Access::main_only,
                      [&shortcuts](const Call& call) -> platform::Result<json> {
                        const Args args(call.name, call.args);
                        const auto id = args.string("id");
                        if (!id) return std::unexpected(id.error());
                        const auto accelerator = args.string("accelerator");
                        if (!accelerator) return std::unexpected(accelerator.error());
                        if (auto set = shortcuts.set(*id, *accelerator); !set) {
                          return std::unexpected(set.error());
                        }
                        return shortcuts.describe();
                      });

  dispatcher.add_sync(
      "reset_shortcuts", Access::main_only,
      [&shortcuts](const Call& call) -> platform::Result<json> {
        if (!call.args.is_object() || !call.args.contains("id")) {
          if (auto reset = shortcuts.reset_all(); !reset) {
            return std::unexpected(reset.error());
          }
          return shortcuts.describe();
        }
        const auto id = Args(call.name, call.args).string("id");
        if (!id) return std::unexpected(id.error());
        const auto* action = find_shortcut_action(*id);
        if (action == nullptr) {
          return platform::fail("Unknown shortcut action: " + bridge::printable(*id));
        }
        if (auto set = shortcuts.set(*id, action->default_accelerator); !set) {
          return std::unexpected(set.error());
        }
        return shortcuts.describe();
      });
}

}  // namespace inkveil

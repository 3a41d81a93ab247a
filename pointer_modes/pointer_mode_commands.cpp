#include "pointer_modes/pointer_mode_commands.h"

#include <string>

#include "core/bridge/args.h"
#include "core/bridge/printable.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;

json describe_pointer_modes(const PointerModes& modes) {
  return {{"mode", pointer_mode_name(modes.mode())},
          {"spotlightRadius", modes.settings().spotlight_radius},
          {"lensZoom", modes.settings().lens_zoom}};
}

void add_pointer_mode_commands(bridge::Dispatcher& dispatcher, PointerModes& modes) {
  dispatcher.add_sync(
      "get_pointer_modes", Access::main_only,
      [&modes](const Call&) -> platform::Result<json> { return describe_pointer_modes(modes); });
  dispatcher.add_sync(
      "set_pointer_mode", Access::main_only, [&modes](const Call& call) -> platform::Result<json> {
        return bridge::then(bridge::Args(call.name, call.args).string("mode"),
                            [&](const std::string& name) -> platform::Result<json> {
                              const auto mode = parse_pointer_mode(name);
                              if (!mode) {
                                return platform::fail(
                                    "Unknown pointer mode (off, laser, spotlight or magnifier): " +
                                    bridge::printable(name));
                              }
                              if (auto set = modes.set_mode(*mode); !set)
                                return std::unexpected(set.error());
                              return describe_pointer_modes(modes);
                            });
      });
  dispatcher.add_sync("cycle_pointer_mode", Access::main_only,
                      [&modes](const Call&) -> platform::Result<json> {
                        if (auto set = modes.cycle(); !set) return std::unexpected(set.error());
                        return describe_pointer_modes(modes);
                      });
}

}  // namespace inkveil

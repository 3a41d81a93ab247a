/*
 * Registers two commands for one highlight, a toggle and a colour change, under the names its kind
 * supplies, so the same function serves the ring and the circle.
 */
#include "highlights/highlight_commands.h"

#include <string>

#include "core/bridge/args.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;
using bridge::null_or_error;

void add_highlight_commands(bridge::Dispatcher& dispatcher, HighlightState& highlight) {
  const auto& kind = highlight.kind();
  // Both handlers hold a reference to highlight, so it must outlive every call the dispatcher
  // makes to them.
  dispatcher.add_sync(
      std::string(kind.toggle_command), Access::any_window,
      [&highlight](const Call&) { return null_or_error(highlight.toggle_window()); });
  dispatcher.add_sync(std::string(kind.color_command), Access::any_window,
                      [&highlight](const Call& call) -> platform::Result<json> {
                        return bridge::then(bridge::Args(call.name, call.args).string("color"),
                                            [&](const std::string& colour) {
                                              return null_or_error(highlight.set_color(colour));
                                            });
                      });
}

}  // namespace inkveil

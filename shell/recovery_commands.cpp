/*
 * Gives the main page two commands on the recovery file: one reads it, the other removes it. Both
 * work out the path on every call and pass a failure on as the command's error. The handlers keep
 * a reference to desktop, which must outlive them.
 */
#include "shell/recovery_commands.h"

#include "shell/recovery_file.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;

void add_recovery_commands(bridge::Dispatcher& dispatcher, const platform::Desktop& desktop) {
  // Its text as a string the page parses itself: the main loop builds no tree of the drawings.
  dispatcher.add_sync("load_recovery", Access::main_only,
                      [&desktop](const Call&) -> platform::Result<json> {
                        auto path = recovery_file_path(desktop);
                        if (!path) return std::unexpected(path.error());
                        auto text = read_recovery_file(*path);
                        if (!text) return std::unexpected(text.error());
                        // A read that succeeds but yields no text answers null, so the page can
                        // tell nothing to recover from an error.
                        if (!*text) return json(nullptr);
                        return json{{"path", path->string()}, {"text", std::move(**text)}};
                      });

  dispatcher.add_sync("remove_recovery", Access::main_only,
                      [&desktop](const Call&) -> platform::Result<json> {
                        auto path = recovery_file_path(desktop);
                        if (!path) return std::unexpected(path.error());
                        // Null is answered only once removal has succeeded.
                        if (auto removed = remove_recovery_file(*path); !removed) {
                          return std::unexpected(removed.error());
                        }
                        return json(nullptr);
                      });
}

}  // namespace inkveil

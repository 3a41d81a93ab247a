/*
 * Connects page calls to the desktop and the settings store. Each handler registered here runs
 * synchronously: it unpacks its arguments, makes one call and turns the outcome into JSON or an
 * error. Opacity and the minimized start are open to any window, while the start choice and the
 * login entry answer the main window only. The handlers hold references to desktop and settings,
 * so both must outlive the dispatcher's use of them.
 */
#include "shell/shell_commands.h"

#include "core/bridge/args.h"
#include "core/bridge/printable.h"
#include "core/settings.h"
#include "shell/autostart.h"
#include "shell/clipboard_commands.h"
#include "shell/export_commands.h"
#include "shell/overlay_window.h"

namespace inkveil {

using bridge::Access;
using bridge::Args;
using bridge::Call;
using bridge::json;

using bridge::null_or_error;
using bridge::then;

void add_shell_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop,
                        SettingsStore& settings) {
  dispatcher.add_sync(
      "set_window_opacity", Access::any_window,
      [&desktop](const Call& call) -> platform::Result<json> {
        const Args args(call.name, call.args);
        // The four arguments are read together, and the desktop is called only when each of them
        // is valid. The colour parts are read as bytes, so they arrive already within 0 to 255.
        return then(
            bridge::all(args.number("opacity"), args.byte("r"), args.byte("g"), args.byte("b")),
            [&](double opacity, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
              return null_or_error(set_window_opacity(desktop, opacity, r, g, b));
            });
      });

  dispatcher.add_sync("get_start_minimized", Access::any_window,
                      [&settings](const Call&) -> platform::Result<json> {
                        // Taken from the store at the time of the call, so a value set earlier in
                        // the run shows here.
                        return json(settings.current().start_minimized);
                      });

  dispatcher.add_sync("set_start_minimized", Access::any_window,
                      [&settings](const Call& call) -> platform::Result<json> {
                        return then(Args(call.name, call.args).boolean("enabled"),
                                    [&](bool enabled) {
                                      return null_or_error(settings.set_start_minimized(enabled));
                                    });
                      });

  dispatcher.add_sync("get_at_start", Access::main_only,
                      [&settings](const Call&) -> platform::Result<json> {
                        // The page sees the choice by name; set_at_start turns such a name back
                        // into the value with parse_at_start.
                        return json(at_start_name(settings.current().at_start));
                      });

  dispatcher.add_sync(
      "set_at_start", Access::main_only, [&settings](const Call& call) -> platform::Result<json> {
        return then(Args(call.name, call.args).string("choice"),
                    [&](const std::string& name) -> platform::Result<json> {
                      const auto choice = parse_at_start(name);
                      // An unknown name is refused before the store is touched. The text came from
                      // the page, so it passes through printable before it goes into the message.
                      if (!choice)
                        return platform::fail("Unknown start choice: " + bridge::printable(name));
                      return null_or_error(settings.set_at_start(*choice));
                    });
      });

  // Read from the entry itself each time, so a change made outside the app shows.
  dispatcher.add_sync("get_start_at_login", Access::main_only,
                      [&desktop](const Call&) -> platform::Result<json> {
                        return json(get_start_at_login(desktop));
                      });

  dispatcher.add_sync("set_start_at_login", Access::main_only,
                      [&desktop](const Call& call) -> platform::Result<json> {
                        return then(Args(call.name, call.args).boolean("enabled"),
                                    [&](bool enabled) {
                                      // Goes to the desktop and not to the settings store,
                                      // matching where get_start_at_login reads it.
                                      return null_or_error(set_start_at_login(desktop, enabled));
                                    });
                      });

  // These two register on the same dispatcher and need no settings.
  add_clipboard_commands(dispatcher, desktop);
  add_export_commands(dispatcher, desktop);
}

}  // namespace inkveil

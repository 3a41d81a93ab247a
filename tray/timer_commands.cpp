/*
 * Registers synchronous commands that adapt bridge calls to the timer and toast functions.
 * Handlers keep no state of their own: they work on the same timer, menu handles and tray as the
 * tray menu does.
 */
#include "tray/timer_commands.h"

#include <cstdint>

#include "core/bridge/args.h"
#include "tray/timer_control.h"
#include "tray/timer_toast.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;

using bridge::null_or_error;

void add_timer_commands(bridge::Dispatcher& dispatcher, const TrayContext& context) {
  // Capturing this reference by reference binds the handlers to the object behind it, not to the
  // local name, so they stay valid after this function returns.
  auto& states = context.states;
  dispatcher.add_sync(
      "start_timer", Access::any_window, [context](const Call& call) -> platform::Result<json> {
        // Only the integer is extracted here; start_timer rejects values that are zero, negative
        // or too large.
        return bridge::then(bridge::Args(call.name, call.args).integer("seconds"),
                            [&](std::int64_t seconds) {
                              return null_or_error(start_timer_with_toast(context, seconds));
                            });
      });
  // The same command pauses and resumes, and reports an error when no countdown is running.
  dispatcher.add_sync("pause_timer", Access::any_window, [&states](const Call&) {
    return null_or_error(pause_timer(states.timer, states.timer_menu, states.tray));
  });
  dispatcher.add_sync("reset_timer", Access::any_window,
                      [&states](const Call&) -> platform::Result<json> {
                        reset_timer(states.timer, states.timer_menu, states.tray);
                        return json(nullptr);
                      });
  dispatcher.add_sync("get_timer_status", Access::any_window,
                      [&states](const Call&) -> platform::Result<json> {
                        return json(timer_status(states.timer));
                      });
  dispatcher.add_sync("hide_timer_toast", Access::any_window,
                      [context](const Call&) { return null_or_error(hide_timer_toast(context)); });
}

}  // namespace inkveil

/*
 * Registers the page commands for event subscriptions, yes-or-no dialogs and opening URLs. Each
 * handler decodes its arguments first and reaches the desktop or the event hub only if that
 * succeeds. Listening, unlistening and opening answer before their handler returns, while dialogs
 * answer through a callback. The handlers keep references to the desktop and the hub, so both must
 * outlive the registered commands.
 */
#include "core/bridge/builtin_commands.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/bridge/args.h"
#include "core/bridge/url_policy.h"
#include "core/product.h"

namespace inkveil::bridge {
namespace {

// Decodes a dialog request; the label keys differ between confirm and ask.
platform::Result<platform::DialogRequest> dialog_request(const Call& call, const char* accept_key,
                                                         const char* reject_key,
                                                         const char* accept_default,
                                                         const char* reject_default) {
  const Args args(call.name, call.args);
  auto message = args.string("message");
  if (!message) return std::unexpected(message.error());
  platform::DialogRequest request;
  request.message = std::move(*message);
  // Pairs each optional key with the request field it fills and the text used when it is absent.
  // The defaults are plain C strings, so the product name must be null-terminated.
  const std::pair<const char*, std::pair<std::string*, const char*>> optional_keys[] = {
      {"title", {&request.title, kProductName.data()}},
      {"kind", {&request.kind, "info"}},
      {accept_key, {&request.accept_label, accept_default}},
      {reject_key, {&request.reject_label, reject_default}},
  };
  for (const auto& [key, target] : optional_keys) {
    auto value = args.optional_string(key);
    // Only an absent or null value takes the default; a number given as title, for example,
    // rejects the whole request.
    if (!value) return std::unexpected(value.error());
    *target.first = value->value_or(target.second);
  }
  // An unknown kind falls back to "info" instead of failing, so the dialog still appears. This is
  // looser than the type check above, which does reject.
  if (request.kind != "info" && request.kind != "warning" && request.kind != "error") {
    request.kind = "info";
  }
  return request;
}

// Shared by confirm and ask, which differ only in name, label keys and default labels. The key and
// label pointers are stored in the handler, so they must stay valid as long as the command does;
// the string literals passed below do.
void add_dialog(Dispatcher& dispatcher, platform::Desktop& desktop, const char* name,
                const char* accept_key, const char* reject_key, const char* accept_default,
                const char* reject_default) {
  dispatcher.add(name, Access::main_only,
                 [&desktop, accept_key, reject_key, accept_default, reject_default](
                     const Call& call, const Reply& reply) {
                   auto request =
                       dialog_request(call, accept_key, reject_key, accept_default, reject_default);
                   if (!request) {
                     // A rejected request must still be answered, or the page would wait without
                     // end; the return keeps it from being answered twice.
                     reply(std::unexpected(request.error()));
                     return;
                   }
                   // The reply is captured by copy because the answer may come after this handler
                   // has returned and its reference is gone. Declining is a successful answer of
                   // false, not an error.
                   desktop.ask(*request, [reply](bool accepted) { reply(json(accepted)); });
                 });
}

}  // namespace

void add_builtin_commands(Dispatcher& dispatcher, platform::Desktop& desktop, EventHub& events) {
  dispatcher.add_sync(kListen, Access::main_and_toast,
                      [&events](const Call& call) -> platform::Result<json> {
                        return then(Args(call.name, call.args).string("event"),
                                    [&](const std::string& event) -> platform::Result<json> {
                                      if (event.empty()) {
                                        return platform::fail("event name must not be empty");
                                      }
                                      // The page gets the subscription's id back and must pass it
                                      // to unlisten together with the event name.
                                      return json(events.subscribe(call.sender, event));
                                    });
                      });
  dispatcher.add_sync(
      kUnlisten, Access::main_and_toast, [&events](const Call& call) -> platform::Result<json> {
        const Args args(call.name, call.args);
        // Both keys must decode before anything is ended; if both are wrong, the error for "event"
        // is the one reported.
        return then(all(args.string("event"), args.integer("id")),
                    [&](const std::string& event, std::int64_t id) {
                      // Ending a subscription that is already gone is not an
                      // error.
                      if (id > 0) {
                        // The test above keeps the cast sound: -1 would otherwise become the
                        // largest 64-bit id. Zero and negative ids are answered with null like any
                        // other.
                        events.unsubscribe(call.sender, event, static_cast<std::uint64_t>(id));
                      }
                      return platform::Result<json>(nullptr);
                    });
      });
  // The two dialogs use different label keys, so "okButtonLabel" sent to ask is ignored and its
  // default "Yes" stays.
  add_dialog(dispatcher, desktop, kConfirm, "okButtonLabel", "cancelButtonLabel", "OK", "Cancel");
  add_dialog(dispatcher, desktop, kAsk, "yesButtonLabel", "noButtonLabel", "Yes", "No");
  dispatcher.add_sync(
      kOpen, Access::main_only, [&desktop](const Call& call) -> platform::Result<json> {
        const Args args(call.name, call.args);
        return then(all(args.string("url"), args.optional_string("with")),
                    [&](const std::string& url,
                        const std::optional<std::string>& with) -> platform::Result<json> {
                      // Refused even when the string is empty, since has_value tests presence;
                      // null counts as not given.
                      if (with.has_value()) {
                        return platform::fail("opening with a named program is not allowed");
                      }
                      // The URL check runs first, and its rejection is returned without calling
                      // the desktop.
                      return then(check_openable_url(url),
                                  [&] { return null_or_error(desktop.open_url(url)); });
                    });
      });
}

}  // namespace inkveil::bridge

/*
 * Starts an async function in a web view and turns its outcome, a value or an error, into one call
 * of the answer, which travels through WebKit as the callback's user data.
 */
#include "platform/gtk/page_script_call.h"

#include <memory>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/user_data.h"

namespace inkveil::gtk {
namespace {

platform::Result<nlohmann::json> result_json(JSCValue* value) {
  // Undefined has no JSON text, so it must be caught before the conversion below, which would
  // report it as a failure.
  if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value)) {
    return nlohmann::json(nullptr);
  }
  const GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return platform::fail("the script's result has no JSON form");
  // The false argument turns a parse error into a discarded value; an exception would unwind into
  // GLib's C code.
  auto parsed = nlohmann::json::parse(text.get(), nullptr, false);
  if (parsed.is_discarded()) return platform::fail("the script's result has no JSON form");
  return parsed;
}

void on_called(GObject* source, GAsyncResult* result, gpointer data) {
  const auto answer = take_user_data<ScriptAnswer>(data);
  ErrorSlot error;
  const auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, error.out()));
  // Cancellation also counts as an error, so it is tested first to get its own message.
  if (error.is(G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    (*answer)(platform::fail("the window was closed"));
  } else if (error) {
    (*answer)(platform::fail(error.message()));
  } else {
    (*answer)(result_json(value.get()));
  }
}

}  // namespace

void call_page_function(WebKitWebView* view, GCancellable* cancellable, const std::string& body,
                        ScriptAnswer answer) {
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, cancellable,
      &on_called, give_user_data(std::make_unique<ScriptAnswer>(std::move(answer))));
}

}  // namespace inkveil::gtk

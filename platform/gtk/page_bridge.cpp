#include "platform/gtk/page_bridge.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/gtk/page_message.h"

namespace inkveil::gtk {
namespace {

constexpr const char* kHandlerName = "inkveil";

std::string label_script(const std::string& label) {
  const nlohmann::json encoded = label;
  return "window.__INKVEIL_WINDOW__ = Object.freeze({label: " + encoded.dump() + "});";
}

// Answers may come on a later main-loop turn (dialogs), so the reply and the script context it
// converts into are kept alive by the callback that answers.
bridge::Reply make_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  std::shared_ptr<WebKitScriptMessageReply> held(webkit_script_message_reply_ref(reply),
                                                 webkit_script_message_reply_unref);
  std::shared_ptr<JSCContext> js(static_cast<JSCContext*>(g_object_ref(context)), GObjectUnref{});
  return [held = std::move(held), js = std::move(js)](platform::Result<bridge::json> result) {
    if (!result) {
      webkit_script_message_reply_return_error_message(held.get(), result.error().c_str());
      return;
    }
    const std::string text = result->dump();
    auto value = adopt(jsc_value_new_from_json(js.get(), text.c_str()));
    webkit_script_message_reply_return_value(held.get(), value.get());
  };
}

}  // namespace

PageBridge::PageBridge(std::string label, const PageHandlers& handlers)
    : label_(std::move(label)),
      handlers_(handlers),
      manager_(adopt(webkit_user_content_manager_new())) {
  const std::string source = label_script(label_);
  const UserScriptPtr script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), script.get());

  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(),
                                                                         kHandlerName, nullptr);
  g_signal_connect(manager_.get(), "script-message-with-reply-received::inkveil",
                   G_CALLBACK(&PageBridge::on_message), this);
}

PageBridge::~PageBridge() { g_signal_handlers_disconnect_by_data(manager_.get(), this); }

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<const PageBridge*>(self)->handle(message, reply);
  return TRUE;
}

void PageBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) const {
  auto answer = make_reply(reply, jsc_value_get_context(message));
  GCharPtr text(jsc_value_to_json(message, 0));
  auto call = decode_page_message(text ? text.get() : "", label_);
  if (!call) {
    answer(std::unexpected(call.error()));
    return;
  }
  if (!handlers_.call) {
    answer(platform::fail("the application is still starting"));
    return;
  }
  handlers_.call(*call, answer);
}

}  // namespace inkveil::gtk

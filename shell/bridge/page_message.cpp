/*
 * Turns a page's JSON text into a call for the bridge, refusing a wrong shape with an error that
 * names the expected one.
 */
#include "platform/gtk/page_message.h"

namespace inkveil::gtk {

platform::Result<bridge::Call> decode_page_message(std::string_view message_json,
                                                   std::string sender) {
  // The false makes malformed JSON come back as a discarded value instead of an exception.
  auto message = bridge::json::parse(message_json, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return platform::fail("invalid bridge message: expected an object {cmd, args}");
  }
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return platform::fail("invalid bridge message: cmd must be a string");
  }
  bridge::Call call;
  call.sender = std::move(sender);
  call.name = cmd->get<std::string>();
  // Missing and null args are treated alike: call.args keeps its initial value.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return platform::fail("invalid bridge message: args must be an object");
    call.args = std::move(*args);
  }
  return call;
}

}  // namespace inkveil::gtk

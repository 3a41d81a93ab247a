// Decodes what a page posts to the bridge: {cmd: string, args?: object}.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell.h"
#include "shell/bridge/call.h"

namespace inkveil::gtk {

// sender is the label of the window whose web view received the message, never the page's word.
platform::Result<bridge::Call> decode_page_message(std::string_view message_json,
                                                   std::string sender);

}  // namespace inkveil::gtk

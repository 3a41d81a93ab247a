// Decodes what a page posts to the bridge: {cmd: string, args?: object}, bounded in size and
// nesting depth before it is parsed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/bridge/call.h"
#include "platform/shell.h"

namespace inkveil::bridge {

// Deeper JSON is refused before parsing: nothing the pages send comes near it.
inline constexpr std::size_t kMaxMessageDepth = 64;

// The most bytes of message text a command accepts (the dispatcher's declaration).
using SizeLimit = std::function<std::size_t(std::string_view command)>;

// Refused when the text is larger than the command's limit.
platform::Status check_message_size(std::size_t bytes, std::string_view command,
                                    const SizeLimit& limit_of);

// The nesting depth of JSON text, found without parsing or recursion; stops counting past
// `stop_after`. Brackets inside strings do not count.
std::size_t json_depth(std::string_view text, std::size_t stop_after);

// The cmd of message text that begins with it, as the page's bridge writes it
// ({"cmd":"name",...}), read without parsing; empty when the text does not begin so. It only
// chooses the size limit checked before parsing: the decoded command's limit is checked after.
std::string claimed_command_of_text(std::string_view message_json);

// claimed_command is the cmd read from the message before its text is parsed: its size limit is
// checked first, the decoded command's again after parsing. sender is the label of the window
// whose web view received the message, never the page's word.
platform::Result<Call> decode_page_message(std::string_view message_json,
                                           std::string_view claimed_command, std::string sender,
                                           const SizeLimit& limit_of);

}  // namespace inkveil::bridge

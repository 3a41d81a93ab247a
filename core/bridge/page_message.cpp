/*
 * Turns the text a page posts into a Call, stopping at the first check that fails. The checks on
 * raw text, size by the claimed command and then nesting depth, run before the parser sees it.
 * After parsing come the shape of the object and the size limit of the command it really names.
 * The sender is passed in by the caller and is not read from the message.
 */
#include "core/bridge/page_message.h"

#include <string>

#include "core/bridge/printable.h"

namespace inkveil::bridge {

platform::Status check_message_size(std::size_t bytes, std::string_view command,
                                    const SizeLimit& limit_of) {
  const auto limit = limit_of(command);
  if (bytes <= limit) return {};
  return platform::fail("bridge message too large: " + std::to_string(bytes) +
                        " bytes for command " + printable(command) + " (at most " +
                        std::to_string(limit) + ")");
}

std::string claimed_command_of_text(std::string_view message_json) {
  constexpr std::string_view kStart = R"({"cmd":")";
  if (!message_json.starts_with(kStart)) return {};
  const auto name = message_json.substr(kStart.size(), 256);
  const auto end = name.find_first_of("\"\\");
  if (end == std::string_view::npos || name[end] != '"') return {};
  return std::string(name.substr(0, end));
}

std::size_t json_depth(std::string_view text, std::size_t stop_after) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Steps over the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // Depth grows by one at a time, so stopping here returns stop_after + 1, which is enough for
      // the caller's comparison; {"a":[1]} runs to its end and gives 2.
      if (deepest > stop_after) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

platform::Result<Call> decode_page_message(std::string_view message_json,
                                           std::string_view claimed_command, std::string sender,
                                           const SizeLimit& limit_of) {
  // Before any parsing: the limit of the command the message claims to be.
  if (auto fits = check_message_size(message_json.size(), claimed_command, limit_of); !fits) {
    return std::unexpected(fits.error());
  }
  if (json_depth(message_json, kMaxMessageDepth) > kMaxMessageDepth) {
    return platform::fail("invalid bridge message: nested deeper than " +
                          std::to_string(kMaxMessageDepth) + " levels");
  }
  // Exceptions are turned off: bad JSON comes back as a discarded value, tested next.
  auto message = json::parse(message_json, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return platform::fail("invalid bridge message: expected an object {cmd, args}");
  }
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return platform::fail("invalid bridge message: cmd must be a string");
  }
  Call call;
  call.sender = std::move(sender);
  call.name = cmd->get<std::string>();
  // The parsed name can differ from the claimed one, so a message cannot borrow a larger command's
  // limit.
  if (auto fits = check_message_size(message_json.size(), call.name, limit_of); !fits) {
    return std::unexpected(fits.error());
  }
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return platform::fail("invalid bridge message: args must be an object");
    call.args = std::move(*args);
  }
  return call;
}

}  // namespace inkveil::bridge

#include "shell/clipboard_commands.h"

#include <string>
#include <variant>

#include "core/base64.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;
using bridge::Reply;

namespace {

platform::Result<json> answer_of(const platform::ClipboardContents& contents) {
  if (const auto* image = std::get_if<platform::ClipboardImage>(&contents)) {
    return json{{"kind", "image"}, {"type", image->type}, {"data", base64_encode(image->bytes)}};
  }
  if (const auto* text = std::get_if<platform::ClipboardText>(&contents)) {
    // Refused whole: a paste never takes part of the text.
    if (text->text.size() > kMaxClipboardTextBytes) {
      return platform::fail("the text on the clipboard is larger than " +
                            platform::size_text(kMaxClipboardTextBytes));
    }
    return json{{"kind", "text"}, {"text", text->text}};
  }
  return json{{"kind", "empty"}};
}

}  // namespace

void add_clipboard_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop) {
  // Answers {kind: "image", type, data (base64)}, {kind: "text", text} or {kind: "empty"}; an
  // image or text over its limit is an error, so that nothing of it is pasted.
  dispatcher.add("read_clipboard", Access::main_only, [&desktop](const Call&, const Reply& reply) {
    desktop.read_clipboard(kMaxClipboardImageBytes,
                           [reply](platform::Result<platform::ClipboardContents> contents) {
                             if (!contents) {
                               reply(std::unexpected(contents.error()));
                             } else {
                               reply(answer_of(*contents));
                             }
                           });
  });
}

}  // namespace inkveil

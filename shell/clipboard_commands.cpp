#include "shell/clipboard_commands.h"

#include <algorithm>
#include <string>
#include <variant>

#include "core/base64.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;
using bridge::Reply;

namespace {

// Past JSON whitespace, then text itself; an empty view when text is not next.
std::string_view after(std::string_view rest, std::string_view text) {
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n"), rest.size()));
  return rest.starts_with(text) ? rest.substr(text.size()) : std::string_view{};
}

platform::Result<json> answer_of(const platform::ClipboardContents& contents) {
  if (const auto* image = std::get_if<platform::ClipboardImage>(&contents)) {
    return json{{"kind", "image"}, {"type", image->type}, {"data", base64_encode(image->bytes)}};
  }
  if (const auto* text = std::get_if<platform::ClipboardText>(&contents)) {
    // Refused whole: a paste never takes part of the text.
    const auto limit =
        is_canvas_clipboard(text->text) ? kMaxClipboardDrawingBytes : kMaxClipboardTextBytes;
    if (text->text.size() > limit) {
      return platform::fail("the text on the clipboard is larger than " +
                            platform::size_text(limit));
    }
    return json{{"kind", "text"}, {"text", text->text}};
  }
  return json{{"kind", "empty"}};
}

}  // namespace

bool is_canvas_clipboard(std::string_view text) {
  auto rest = after(text, "{");
  for (const std::string_view part : {"\"type\"", ":", "\"excalidraw/clipboard\""}) {
    if (rest.empty()) return false;
    rest = after(rest, part);
  }
  rest = after(rest, "");
  return rest.starts_with(',') || rest.starts_with('}');
}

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

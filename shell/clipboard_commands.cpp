#include "shell/clipboard_commands.h"

#include "core/base64.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;
using bridge::Reply;

void add_clipboard_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop) {
  // Answers {type, data (base64)} or null when the clipboard holds no image.
  dispatcher.add(
      "read_clipboard_image", Access::main_only, [&desktop](const Call&, const Reply& reply) {
        desktop.read_clipboard_image(
            kMaxClipboardImageBytes,
            [reply](platform::Result<std::optional<platform::ClipboardImage>> image) {
              if (!image) {
                reply(std::unexpected(image.error()));
              } else if (!*image) {
                reply(json(nullptr));
              } else {
                reply(json{{"type", (*image)->type}, {"data", base64_encode((*image)->bytes)}});
              }
            });
      });
}

}  // namespace inkveil

// The overlay page's way to the system clipboard: a paste over the canvas takes what the clipboard
// holds from here, since the page's own paste event cannot see images, nor text offered only under
// the X targets (UTF8_STRING, STRING) as terminals and xclip offer it.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/bridge/dispatcher.h"
#include "platform/shell.h"

namespace inkveil {

// The largest image handed to the page, in bytes before encoding: its data URL (base64, 4/3 of
// it) then fits in one large message when the page stores it.
inline constexpr std::size_t kMaxClipboardImageBytes = 20U * 1024U * 1024U;

// The most text handed to the page, in UTF-8 bytes. Pasted text is saved with its page in one
// large message: a text element holds it twice (its text and original text), escaped in the page's
// JSON and again in the message's (a control character grows to 6 and then 7 bytes), so at most
// 14 times its size; a sixteenth of the large limit leaves the rest of the page room.
inline constexpr std::size_t kMaxClipboardTextBytes = bridge::kLargeMessageBytes / 16U;

// The canvas kit's own clipboard text (a drawing copied from another window or program) becomes
// elements holding it about once, escaped once more in the message: a quarter of the large limit.
inline constexpr std::size_t kMaxClipboardDrawingBytes = bridge::kLargeMessageBytes / 4U;

// Whether text is the canvas kit's clipboard JSON: {"type": "excalidraw/clipboard", …}.
bool is_canvas_clipboard(std::string_view text);

void add_clipboard_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace inkveil

// The overlay page's way to the system clipboard: a paste over the canvas takes what the clipboard
// holds from here, since the page's own paste event cannot see images, nor text offered only under
// the X targets (UTF8_STRING, STRING) as terminals and xclip offer it.
#pragma once

#include <cstddef>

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

void add_clipboard_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace inkveil

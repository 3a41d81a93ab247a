// The overlay page's way to the system clipboard's images, which its paste event cannot see.
#pragma once

#include <cstddef>

#include "core/bridge/dispatcher.h"
#include "platform/shell.h"

namespace inkveil {

// The largest image handed to the page, in bytes before encoding.
inline constexpr std::size_t kMaxClipboardImageBytes = 20U * 1024U * 1024U;

void add_clipboard_commands(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace inkveil

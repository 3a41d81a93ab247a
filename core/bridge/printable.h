// Received text quoted in an error: every character that would hide, cut or reorder what is
// shown (C0/C1 controls, DEL, bidirectional formatting) is written as \uXXXX.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkveil::bridge {

// Controls (U+0000–U+001F, U+007F–U+009F) and the bidirectional marks, embeddings, overrides
// and isolates (U+200E, U+200F, U+202A–U+202E, U+2066–U+2069).
bool is_hidden_character(char32_t c);

// The next UTF-8 character of text at offset (advanced past it); nullopt for a malformed
// sequence, which then advances by one byte.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& offset);

// text with hidden characters escaped and malformed bytes as \xHH; never shortened.
std::string printable(std::string_view text);

}  // namespace inkveil::bridge

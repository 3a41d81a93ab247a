/*
 * Decodes UTF-8 one character at a time and rewrites what would not show plainly in a message. The
 * decoder moves the caller's offset forward whether it succeeds or fails, so a loop over it always
 * ends and picks up again after a bad byte.
 */
#include "core/bridge/printable.h"

namespace inkveil::bridge {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string hex4(char32_t c) {
  std::string out = "\\u";
  // Four digits are enough because the hidden characters all lie below U+10000.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xf];
  return out;
}

}  // namespace

bool is_hidden_character(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

std::optional<char32_t> next_utf8(std::string_view text, std::size_t& offset) {
  // The offset must be below text.size(), as the lead byte is read without a check.
  const auto lead = static_cast<unsigned char>(text[offset]);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  // C0 and C1 could only begin overlong forms and F5 upward lies past U+10FFFF, so none of them
  // starts a sequence.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    c = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    c = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    c = lead & 0x07;
  } else {
    ++offset;
    return std::nullopt;
  }
  if (offset + static_cast<std::size_t>(length) > text.size()) {
    ++offset;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[offset + static_cast<std::size_t>(i)]);
    if ((byte & 0xc0) != 0x80) {
      ++offset;
      return std::nullopt;
    }
    // Each following byte adds six bits: E2 80 AE gives 0x2, then 0x80, then 0x202e.
    c = (c << 6) | (byte & 0x3f);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must
  // reach.
  if (c < kSmallest[length] || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) {
    ++offset;
    return std::nullopt;
  }
  offset += static_cast<std::size_t>(length);
  return c;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto start = offset;
    const auto c = next_utf8(text, offset);
    if (!c) {
      const auto byte = static_cast<unsigned char>(text[start]);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else if (is_hidden_character(*c)) {
      out += hex4(*c);
    } else {
      out.append(text.substr(start, offset - start));
    }
  }
  return out;
}

}  // namespace inkveil::bridge

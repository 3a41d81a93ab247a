/*
 * Converts between bytes and base64 text by packing each group into one 24-bit number, three bytes
 * on one side and four 6-bit characters on the other. Only the final group may be short, and both
 * directions treat it apart.
 */
#include "core/base64.h"

namespace inkveil {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16U) | (bytes[i + 1] << 8U) | bytes[i + 2];
    out += kAlphabet[(n >> 18U) & 63U];
    out += kAlphabet[(n >> 12U) & 63U];
    out += kAlphabet[(n >> 6U) & 63U];
    out += kAlphabet[n & 63U];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits. The single byte 0x4D gives indexes 19 and 16, hence
    // "TQ==".
    std::uint32_t n = bytes[i] << 16U;
    if (rest == 2) n |= bytes[i + 1] << 8U;
    out += kAlphabet[(n >> 18U) & 63U];
    out += kAlphabet[(n >> 12U) & 63U];
    out += rest == 2 ? kAlphabet[(n >> 6U) & 63U] : '=';
    out += '=';
  }
  return out;
}

platform::Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return platform::fail("not base64: its length is not a multiple of 4");
  const auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is counted only in the last group; an "=" anywhere else reaches value(), gets -1 and
    // is refused.
    const std::size_t padding =
        last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2U : 1U) : 0U) : 0U;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = 0;
      if (k < 4 - padding) {
        v = value(text[i + k]);
        if (v < 0) return platform::fail("not base64: character " + std::to_string(i + k));
      }
      n = (n << 6U) | static_cast<std::uint32_t>(v);
    }
    // Padded places added zero bits above, so "TQ==" yields one byte and the two low ones are
    // dropped.
    out.push_back(static_cast<std::uint8_t>(n >> 16U));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8U));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

}  // namespace inkveil

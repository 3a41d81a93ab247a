/*
 * Turns base64 data URLs into bytes and back. Decoding checks the prefix, the declared type and
 * the padding before it reads a character, and answers a failure instead of partial bytes.
 * Encoding writes the standard alphabet with full padding, which the decoder accepts.
 */
#include "store/data_url.h"

#include <algorithm>
#include <array>

namespace inkveil::store {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<const char*, 9> kImageTypes = {"image/png",    "image/jpeg", "image/svg+xml",
                                                    "image/gif",    "image/webp", "image/bmp",
                                                    "image/x-icon", "image/avif", "image/jfif"};

// Takes the URL-safe '-' and '_' as well as '+' and '/'; -1 marks a character of neither alphabet.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

bool is_supported_image_type(std::string_view mime_type) {
  return std::ranges::find(kImageTypes, mime_type) != kImageTypes.end();
}

platform::Result<std::vector<std::uint8_t>> decode_data_url(std::string_view url,
                                                            std::string_view mime_type) {
  if (!url.starts_with("data:")) return platform::fail("not a data URL");
  const auto comma = url.find(',');
  if (comma == std::string_view::npos) return platform::fail("not a data URL");
  const std::string_view header = url.substr(5, comma - 5);
  if (!header.ends_with(";base64")) return platform::fail("the data URL is not base64");
  // The type ends at the first ';', so "image/png;x=1;base64" still counts as image/png.
  const std::string_view type = header.substr(0, header.find(';'));
  if (type != mime_type) {
    return platform::fail("the data URL's type " + std::string(type) + " is not " +
                          std::string(mime_type));
  }
  std::string_view data = url.substr(comma + 1);
  while (!data.empty() && data.back() == '=') data.remove_suffix(1);
  // Padding may be absent but never longer than two. A length of 4k + 1 cannot occur: its last
  // character would carry six bits, less than a byte.
  if (url.size() - comma - 1 - data.size() > 2 || data.size() % 4 == 1) {
    return platform::fail("invalid base64 data");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : data) {
    const int value = sextet(c);
    if (value < 0) return platform::fail("invalid base64 data");
    // Used bits are not cleared; they shift out at the top, and the 0xff mask below picks the
    // eight wanted.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

std::string encode_data_url(std::string_view mime_type, std::span<const std::uint8_t> bytes) {
  std::string url = "data:" + std::string(mime_type) + ";base64,";
  // Each started group of three bytes takes four characters: 4 bytes give 8.
  url.reserve(url.size() + (bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) url += kAlphabet[(n >> shift) & 63];
  }
  if (const auto rest = bytes.size() - i; rest > 0) {
    std::uint32_t n = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) n |= std::uint32_t{bytes[i + 1]} << 8;
    url += kAlphabet[(n >> 18) & 63];
    url += kAlphabet[(n >> 12) & 63];
    // Two bytes left give three characters and "=", one gives two and "==": the single byte 0x4D
    // becomes "TQ==".
    url += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    url += '=';
  }
  return url;
}

}  // namespace inkveil::store

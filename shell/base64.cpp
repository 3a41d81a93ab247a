/*
 * Encodes bytes as base64 text, three bytes to four characters, with the one or two left over
 * padded by "=". Empty input gives an empty string.
 */
#include "shell/base64.h"

namespace inkveil {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" packs into 24 bits, read as the 6-bit values 19, 22, 5 and 46: "TWFu".
    const std::uint32_t n = (bytes[i] << 16U) | (bytes[i + 1] << 8U) | bytes[i + 2];
    out += kAlphabet[(n >> 18U) & 63U];
    out += kAlphabet[(n >> 12U) & 63U];
    out += kAlphabet[(n >> 6U) & 63U];
    out += kAlphabet[n & 63U];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The absent bytes count as zero bits: "M" gives "TQ==", "Ma" gives "TWE=".
    std::uint32_t n = bytes[i] << 16U;
    if (rest == 2) n |= bytes[i + 1] << 8U;
    out += kAlphabet[(n >> 18U) & 63U];
    out += kAlphabet[(n >> 12U) & 63U];
    out += rest == 2 ? kAlphabet[(n >> 6U) & 63U] : '=';
    out += '=';
  }
  return out;
}

}  // namespace inkveil

// Standard base64 (RFC 4648, with padding), for binary data carried in JSON.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: padding required, no whitespace, no other characters.
platform::Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace inkveil

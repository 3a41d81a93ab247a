// Standard base64 (RFC 4648, with padding), for binary data carried in JSON.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace inkveil {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace inkveil

// Image files as the canvas hands them over: base64 data URLs of the image types it supports.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace inkveil::store {

bool is_supported_image_type(std::string_view mime_type);

// The bytes of "data:<mime_type>;base64,<data>"; the URL's type must be mime_type.
platform::Result<std::vector<std::uint8_t>> decode_data_url(std::string_view url,
                                                            std::string_view mime_type);

std::string encode_data_url(std::string_view mime_type, std::span<const std::uint8_t> bytes);

}  // namespace inkveil::store

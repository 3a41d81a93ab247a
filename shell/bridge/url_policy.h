#pragma once

#include <string_view>

namespace inkveil::bridge {

// The opener hands URLs to other programs, so only these kinds pass: mailto:, tel:, and
// http(s):// with a host. Whitespace and control characters never pass.
bool is_openable_url(std::string_view url);

}  // namespace inkveil::bridge

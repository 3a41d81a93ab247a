// The opener hands URLs to other programs, so only plain links pass.
#pragma once

#include <string_view>

#include "platform/shell.h"

namespace inkveil::bridge {

// mailto:, tel:, and http(s):// with a host. Refused, with the reason: whitespace, control and
// bidirectional formatting characters, raw or percent-encoded; user info in a web URL; a mailto:
// query naming anything but subject, body, cc, bcc and to (mail clients attach files for some).
platform::Status check_openable_url(std::string_view url);

inline bool is_openable_url(std::string_view url) { return check_openable_url(url).has_value(); }

}  // namespace inkveil::bridge

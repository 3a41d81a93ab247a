/*
 * Decides by scheme, whatever its letter case, whether a URL may be opened; one without a colon is
 * refused.
 */
#include "shell/bridge/url_policy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace inkveil::bridge {

bool is_openable_url(std::string_view url) {
  if (url.empty()) return false;
  if (std::ranges::any_of(url, [](char c) {
        // Without the cast, bytes of non-ASCII text could be negative and count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      })) {
    return false;
  }
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::ranges::transform(scheme, scheme.begin(),
                         [](char c) { return static_cast<char>(std::tolower(c)); });
  const auto rest = url.substr(colon + 1);
  if (scheme == "mailto" || scheme == "tel") return !rest.empty();
  if (scheme == "http" || scheme == "https") {
    return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
  }
  return false;
}

}  // namespace inkveil::bridge

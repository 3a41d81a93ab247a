// The product's fixed facts, set by the build from product.json.
#pragma once

#include <string_view>

namespace inkveil {

inline constexpr std::string_view kProductName = "Inkveil";
inline constexpr std::string_view kAppId = INKVEIL_APP_ID;
inline constexpr std::string_view kVersion = INKVEIL_VERSION;
inline constexpr std::string_view kLatestVersionUrl = INKVEIL_LATEST_VERSION_URL;

}  // namespace inkveil

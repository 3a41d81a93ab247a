// Where the page lives: its URL in every web view and its files in the embedded GResource.
#pragma once

#include <string_view>

namespace inkveil::gtk {

inline constexpr const char* kPageScheme = "inkveil";
inline constexpr const char* kPageHost = "app";
inline constexpr const char* kPageUrl = "inkveil://app/index.html";
inline constexpr const char* kPageOriginPrefix = "inkveil://app/";
inline constexpr std::string_view kPageResourcePrefix = "/app/inkveil/page/";

// Whether the embedded page holds this asset (a name such as "index.html" or "assets/a.js").
bool page_asset_exists(std::string_view asset_name);

}  // namespace inkveil::gtk

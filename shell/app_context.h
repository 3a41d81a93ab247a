// Static facts of the application, checked once before any window exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/product.h"
#include "core/window_labels.h"
#include "platform/shell.h"

namespace inkveil {

inline constexpr std::string_view kPageEntry = "index.html";

struct AppContext {
  std::string product_name;
  std::string version;
  std::string app_id;
  std::string content_security_policy;
  platform::WindowConfig main_window;
};

// The origin ("scheme://host") of a URL, or empty when it has none.
std::string url_origin(std::string_view url);

std::string content_security_policy(std::string_view latest_version_url);

// asset_exists answers whether an embedded page asset is present; the page entry must be.
platform::Result<AppContext> build_app_context(
    const std::function<bool(std::string_view)>& asset_exists);

}  // namespace inkveil

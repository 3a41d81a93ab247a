/*
 * Gathers the application's fixed facts into an AppContext, refusing a build that lacks the page
 * entry, the id or the version. It also derives the page's content policy, whose only variable
 * part is the origin of the latest-version URL.
 */
#include "shell/app_context.h"

#include "shell/windows.h"

namespace inkveil {

std::string url_origin(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const auto host_end = url.find_first_of("/?#", scheme_end + 3);
  const auto origin = url.substr(0, host_end);
  if (origin.size() == scheme_end + 3) return {};
  return std::string(origin);
}

std::string content_security_policy(std::string_view latest_version_url) {
  std::string connect = "'self'";
  // Without an origin, the page may connect only to itself.
  if (const auto origin = url_origin(latest_version_url); !origin.empty()) {
    connect += " " + origin;
  }
  return "default-src 'self'; script-src 'self' 'unsafe-eval'; "
         "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
         "font-src 'self' data:; connect-src " +
         connect + "; worker-src 'self' blob:";
}

platform::Result<AppContext> build_app_context(
    const std::function<bool(std::string_view)>& asset_exists) {
  if (!asset_exists(kPageEntry)) {
    return platform::fail("the embedded page assets lack " + std::string(kPageEntry));
  }
  if (kAppId.empty() || kVersion.empty()) {
    return platform::fail("the application id and version must be set at build time");
  }
  AppContext context;
  context.product_name = std::string(kProductName);
  context.version = std::string(kVersion);
  context.app_id = std::string(kAppId);
  context.content_security_policy = content_security_policy(kLatestVersionUrl);
  context.main_window = main_window_config();
  return context;
}

}  // namespace inkveil

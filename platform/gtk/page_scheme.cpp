/*
 * Answers the web views' requests for the page from the GResource data built into the program.
 * WebKit holds the registered object's address and hands it back to on_request, which passes the
 * request to answer. There lookup_asset either yields the embedded bytes or nothing, and nothing
 * becomes a 404. Asset lookup and page_asset_exists build their resource path in the same helper,
 * so both look in the same place.
 */
#include "platform/gtk/page_scheme.h"

#include <optional>
#include <string_view>

#include "core/asset_path.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_resources.h"

namespace inkveil::gtk {
namespace {

std::string resource_path(std::string_view asset_name) {
  std::string path(kPageResourcePrefix);
  path.append(asset_name);
  return path;
}

// The embedded bytes of the asset a request names, or nothing for any other request.
GBytesPtr lookup_asset(WebKitURISchemeRequest* request, std::string& asset_name) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string_view expected_prefix = kPageOriginPrefix;
  if (uri == nullptr || !std::string_view(uri).starts_with(expected_prefix)) return nullptr;
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto name = asset_name_for_path(path != nullptr ? path : "");
  if (!name) return nullptr;
  asset_name = std::move(*name);
  // The lookup can still return null after asset_name has been set, so the caller must judge
  // success by the bytes and not by the name.
  return GBytesPtr(g_resources_lookup_data(resource_path(asset_name).c_str(),
                                           G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
}

}  // namespace

bool page_asset_exists(std::string_view asset_name) {
  return g_resources_get_info(resource_path(asset_name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE,
                              nullptr, nullptr, nullptr) != FALSE;
}

void PageScheme::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, &PageScheme::on_request, this,
                                         nullptr);
}

void PageScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<const PageScheme*>(self)->answer(request);
}

void PageScheme::answer(WebKitURISchemeRequest* request) const {
  std::string asset_name;
  auto bytes = lookup_asset(request, asset_name);
  const bool found = bytes != nullptr;
  // The bytes point at the literal without copying it; 9 is its length without the closing NUL.
  if (!found) bytes.reset(g_bytes_new_static("Not Found", 9));

  const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), found ? 200 : 404,
                                        found ? "OK" : "Not Found");
  const std::string content_type(found ? content_type_for(asset_name) : "text/plain");
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Added on both outcomes, so a 404 body is shown under the same policy as the page.
  soup_message_headers_append(headers, "Content-Security-Policy", content_security_policy_.c_str());
  // Replacing the headers would otherwise leave the page's fetch() without a Content-Type.
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  // The response takes over the headers.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace inkveil::gtk

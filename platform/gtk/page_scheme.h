// Serves the embedded page to the web views under the page scheme, never from the file system.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace inkveil::gtk {

class PageScheme {
 public:
  explicit PageScheme(std::string content_security_policy)
      : content_security_policy_(std::move(content_security_policy)) {}
  PageScheme(const PageScheme&) = delete;
  PageScheme& operator=(const PageScheme&) = delete;

  // The context keeps a pointer to this object: it must outlive the context.
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void answer(WebKitURISchemeRequest* request) const;

  std::string content_security_policy_;
};

}  // namespace inkveil::gtk

#include "platform/gtk/desktop.h"

#include <algorithm>

#include "shell/app_context.h"

namespace inkveil::gtk {
namespace {

// One context for all windows: a persistent data folder, so local storage survives restarts
// and every window sees the same storage.
GObjectPtr<WebKitWebContext> make_web_context(const std::filesystem::path& data_dir) {
  const auto web_data = (data_dir / "webdata").string();
  const auto cache = (data_dir / "cache").string();
  auto manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", web_data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  auto context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // The page is local and small: no need for a browser's memory caches.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace

GtkDesktop::GtkDesktop(const DesktopOptions& options)
    : data_dir_(std::filesystem::path(g_get_user_data_dir()) / options.app_id),
      scheme_(options.content_security_policy),
      context_(make_web_context(data_dir_)),
      settings_(adopt(webkit_settings_new())) {
  scheme_.register_on(context_.get());
  webkit_settings_set_enable_developer_extras(settings_.get(),
                                              options.developer_extras ? TRUE : FALSE);
}

GtkDesktop::~GtkDesktop() {
  // Dialogs first: destroying the overlay would destroy them under their owner's feet.
  dialogs_.clear();
  windows_.clear();
}

ShellWindow* GtkDesktop::find_shell_window(std::string_view label) const {
  const auto found = std::ranges::find_if(windows_, [label](const auto& window) {
    return window->alive() && window->label() == label;
  });
  return found == windows_.end() ? nullptr : found->get();
}

platform::Window* GtkDesktop::find_window(std::string_view label) {
  return find_shell_window(label);
}

std::vector<std::string> GtkDesktop::labels() const {
  std::vector<std::string> result;
  for (const auto& window : windows_) {
    if (window->alive()) result.push_back(window->label());
  }
  return result;
}

platform::Result<platform::Window*> GtkDesktop::create_window(
    const platform::WindowConfig& config) {
  if (config.label.empty()) return platform::fail("a window needs a label");
  if (find_shell_window(config.label) != nullptr) {
    return platform::fail("window " + config.label + " already exists");
  }
  // Later views join an existing view's web process instead of starting their own.
  WebViewSource source{.context = context_.get(), .related = nullptr, .settings = settings_.get()};
  const auto anchor =
      std::ranges::find_if(windows_, [](const auto& window) { return window->alive(); });
  if (anchor != windows_.end()) source.related = (*anchor)->web_view();

  windows_.push_back(std::make_unique<ShellWindow>(config, source, handlers_));
  return windows_.back().get();
}

platform::Result<std::filesystem::path> GtkDesktop::data_dir() const { return data_dir_; }

void GtkDesktop::ask(const platform::DialogRequest& request, std::function<void(bool)> answer) {
  platform::DialogRequest filled = request;
  if (filled.title.empty()) filled.title = std::string(kProductName);
  if (filled.accept_label.empty()) filled.accept_label = "OK";
  if (filled.reject_label.empty()) filled.reject_label = "Cancel";
  const ShellWindow* overlay = find_shell_window(kMainLabel);
  auto finished = [this](QuestionDialog* done) {
    dialogs_.remove_if([done](const auto& dialog) { return dialog.get() == done; });
  };
  dialogs_.push_back(
      std::make_unique<QuestionDialog>(filled, overlay != nullptr ? overlay->gtk_window() : nullptr,
                                       std::move(answer), std::move(finished)));
}

platform::Status GtkDesktop::open_url(const std::string& url) {
  ErrorSlot error;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out()) == FALSE) {
    return platform::fail(error ? error.message() : "cannot open " + url);
  }
  return {};
}

}  // namespace inkveil::gtk

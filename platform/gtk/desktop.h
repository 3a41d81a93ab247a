// The desktop of the GTK shell: one shared web context, the labelled windows, dialogs, URLs.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_handlers.h"
#include "platform/gtk/page_scheme.h"
#include "platform/gtk/question_dialog.h"
#include "platform/gtk/shell_window.h"
#include "platform/shell.h"

namespace inkveil::gtk {

struct DesktopOptions {
  std::string app_id;  // names the data folder
  std::string content_security_policy;
  bool developer_extras = false;
};

class GtkDesktop final : public platform::Desktop {
 public:
  // GTK must be initialised.
  explicit GtkDesktop(const DesktopOptions& options);
  ~GtkDesktop() override;
  GtkDesktop(const GtkDesktop&) = delete;
  GtkDesktop& operator=(const GtkDesktop&) = delete;

  [[nodiscard]] platform::Window* find_window(std::string_view label) override;
  platform::Result<platform::Window*> create_window(const platform::WindowConfig& config) override;
  [[nodiscard]] platform::Result<std::filesystem::path> data_dir() const override;
  void ask(const platform::DialogRequest& request, std::function<void(bool)> answer) override;
  platform::Status open_url(const std::string& url) override;

  // Where page messages and page resets go; empty handlers drop them.
  void set_page_handlers(PageHandlers handlers) { handlers_ = std::move(handlers); }

  [[nodiscard]] ShellWindow* find_shell_window(std::string_view label) const;
  [[nodiscard]] std::vector<std::string> labels() const;

 private:
  std::filesystem::path data_dir_;
  PageScheme scheme_;  // the context points at it
  PageHandlers handlers_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;
  // Closed windows stay, dead, so that pointers handed out never dangle.
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  std::list<std::unique_ptr<QuestionDialog>> dialogs_;
};

}  // namespace inkveil::gtk

// A desktop that records what the shell asks of it and fails on request.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil::fake {

class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(platform::WindowConfig config)
      : config_(std::move(config)), visible_(config_.visible) {}

  const std::string& label() const override { return config_.label; }
  platform::Result<bool> is_visible() const override;
  platform::Status show() override;
  platform::Status hide() override;
  platform::Status focus() override;
  platform::Status set_window_background(platform::Rgba colour) override;
  platform::Status set_page_background(platform::Rgba colour) override;
  platform::Status set_ignore_mouse(bool ignore) override;
  platform::Status evaluate_script(const std::string& script) override;

  // Operation name ("show", "hide", "focus", "is_visible", "window_background",
  // "page_background", "ignore_mouse", "evaluate") → error text it fails with.
  std::map<std::string, std::string> failures;

  platform::WindowConfig config_;
  bool visible_;
  bool focused_ = false;
  std::optional<bool> ignore_mouse_;
  std::optional<platform::Rgba> window_background_;
  std::optional<platform::Rgba> page_background_;
  std::vector<std::string> scripts_;
  std::vector<std::string> calls_;  // every operation, in order

 private:
  platform::Status maybe_fail(const std::string& operation);
};

class FakeDesktop final : public platform::Desktop {
 public:
  // data_dir(): this folder, or the error below when set.
  explicit FakeDesktop(std::filesystem::path data_dir = {}) : data_dir_(std::move(data_dir)) {}

  platform::Window* find_window(std::string_view label) override;
  platform::Result<platform::Window*> create_window(const platform::WindowConfig& config) override;
  platform::Result<std::filesystem::path> data_dir() const override;
  void ask(const platform::DialogRequest& request, std::function<void(bool)> answer) override;
  platform::Status open_url(const std::string& url) override;

  FakeWindow& add_window(platform::WindowConfig config);
  FakeWindow* window(std::string_view label);
  void close_window(std::string_view label);  // as a user close: gone for good

  std::optional<std::string> data_dir_error;
  std::optional<std::string> create_window_error;  // fails every create_window
  std::vector<std::string> created_;               // labels, in creation order
  struct PendingDialog {
    platform::DialogRequest request;
    std::function<void(bool)> answer;
  };
  std::deque<PendingDialog> dialogs_;
  std::vector<std::string> opened_urls_;

 private:
  std::filesystem::path data_dir_;
  std::map<std::string, std::unique_ptr<FakeWindow>, std::less<>> windows_;
};

// A fresh empty folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace inkveil::fake

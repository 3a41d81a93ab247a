#include "tests/fake/fake_desktop.h"

#include <cstdlib>
#include <stdexcept>

namespace inkveil::fake {

platform::Status FakeWindow::maybe_fail(const std::string& operation) {
  calls_.push_back(operation);
  if (const auto it = failures.find(operation); it != failures.end()) {
    return platform::fail(it->second);
  }
  return {};
}

platform::Result<bool> FakeWindow::is_visible() const {
  if (const auto it = failures.find("is_visible"); it != failures.end()) {
    return platform::fail(it->second);
  }
  return visible_;
}

platform::Status FakeWindow::show() {
  if (auto ok = maybe_fail("show"); !ok) return ok;
  visible_ = true;
  return {};
}

platform::Status FakeWindow::hide() {
  if (auto ok = maybe_fail("hide"); !ok) return ok;
  visible_ = false;
  focused_ = false;
  return {};
}

platform::Status FakeWindow::focus() {
  if (auto ok = maybe_fail("focus"); !ok) return ok;
  focused_ = true;
  return {};
}

platform::Status FakeWindow::set_window_background(platform::Rgba colour) {
  if (auto ok = maybe_fail("window_background"); !ok) return ok;
  window_background_ = colour;
  return {};
}

platform::Status FakeWindow::set_page_background(platform::Rgba colour) {
  if (auto ok = maybe_fail("page_background"); !ok) return ok;
  page_background_ = colour;
  return {};
}

platform::Status FakeWindow::set_ignore_mouse(bool ignore) {
  if (auto ok = maybe_fail("ignore_mouse"); !ok) return ok;
  ignore_mouse_ = ignore;
  return {};
}

platform::Status FakeWindow::evaluate_script(const std::string& script) {
  if (auto ok = maybe_fail("evaluate"); !ok) return ok;
  scripts_.push_back(script);
  return {};
}

platform::Window* FakeDesktop::find_window(std::string_view label) { return window(label); }

platform::Result<platform::Window*> FakeDesktop::create_window(
    const platform::WindowConfig& config) {
  if (create_window_error) return platform::fail(*create_window_error);
  created_.push_back(config.label);
  return &add_window(config);
}

platform::Result<std::filesystem::path> FakeDesktop::data_dir() const {
  if (data_dir_error) return platform::fail(*data_dir_error);
  return data_dir_;
}

void FakeDesktop::ask(const platform::DialogRequest& request, std::function<void(bool)> answer) {
  dialogs_.push_back({request, std::move(answer)});
}

platform::Status FakeDesktop::open_url(const std::string& url) {
  opened_urls_.push_back(url);
  return {};
}

FakeWindow& FakeDesktop::add_window(platform::WindowConfig config) {
  auto label = config.label;
  auto& slot = windows_[label];
  slot = std::make_unique<FakeWindow>(std::move(config));
  return *slot;
}

FakeWindow* FakeDesktop::window(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void FakeDesktop::close_window(std::string_view label) {
  if (const auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "inkveil-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace inkveil::fake

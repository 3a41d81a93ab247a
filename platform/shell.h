// The window shell: what the native subsystems need of the desktop. Subsystem code depends on
// these interfaces only; platform/gtk/ implements them, tests/fake/ fakes them.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace inkveil::platform {

template <class T>
using Result = std::expected<T, std::string>;
using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// How a window is created. Every window shows the page entry; the page routes on the label.
struct WindowConfig {
  std::string label;
  std::string title;  // empty: the shell's default
  int width = 0;      // inner size in logical pixels
  int height = 0;
  bool visible = false;
  bool maximized = false;     // covers its monitor
  bool popup = false;         // override-redirect: no frame, never managed
  bool focus_on_show = true;  // takes keyboard focus when shown
  bool keep_above = true;
  bool skip_taskbar = false;
};

class Window {
 public:
  virtual ~Window() = default;
  [[nodiscard]] virtual const std::string& label() const = 0;
  [[nodiscard]] virtual Result<bool> is_visible() const = 0;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status focus() = 0;
  // Colour behind the page, on the native window and on its web view.
  virtual Status set_window_background(Rgba colour) = 0;
  virtual Status set_page_background(Rgba colour) = 0;
  // Click-through: an empty input shape lets every click reach what lies below.
  virtual Status set_ignore_mouse(bool ignore) = 0;
  // Fire-and-forget script in the window's page.
  virtual Status evaluate_script(const std::string& script) = 0;
};

struct DialogRequest {
  std::string message;
  std::string title;
  std::string kind;  // "info", "warning" or "error"
  std::string accept_label;
  std::string reject_label;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The window with this label, or null when there is none (never created, or closed).
  [[nodiscard]] virtual Window* find_window(std::string_view label) = 0;
  virtual Result<Window*> create_window(const WindowConfig& config) = 0;
  // The per-user data folder named after the application id (not created here).
  [[nodiscard]] virtual Result<std::filesystem::path> data_dir() const = 0;
  // A modal question over the overlay; the answer comes later, on the main loop.
  virtual void ask(const DialogRequest& request, std::function<void(bool)> answer) = 0;
  // Opens a URL with its default handler; the caller has checked the scheme.
  virtual Status open_url(const std::string& url) = 0;
};

}  // namespace inkveil::platform

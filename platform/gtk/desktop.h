// The desktop of the GTK shell: one shared web context, the labelled windows, dialogs, URLs.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/desktop_notifier.h"
#include "platform/gtk/global_keys.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_handlers.h"
#include "platform/gtk/page_scheme.h"
#include "platform/gtk/pointer_motion.h"
#include "platform/gtk/question_dialog.h"
#include "platform/gtk/shell_window.h"
#include "platform/shell.h"

namespace inkveil::gtk {

struct DesktopOptions {
  std::string app_id;  // names the data folder
  std::string content_security_policy;
  bool developer_extras = false;
  std::function<void(int status)> quit;  // ends the event loop; the process exits with status
};

// Owns its windows and open dialogs. Callers get plain pointers to windows, which stay valid until
// the desktop is destroyed, even after the window has closed. Since it drives GTK, it belongs on
// the main thread; post_to_main_loop is the way in from other threads.
class GtkDesktop final : public platform::Desktop {
 public:
  // GTK must be initialised.
  explicit GtkDesktop(const DesktopOptions& options);
  ~GtkDesktop() override;
  // Callbacks held by windows and dialogs capture this, so the object must not be copied or moved.
  GtkDesktop(const GtkDesktop&) = delete;
  GtkDesktop& operator=(const GtkDesktop&) = delete;

  [[nodiscard]] platform::Window* find_window(std::string_view label) override;
  // Fails for an empty label or one in use by a live window; otherwise the desktop keeps ownership
  // of the window returned.
  platform::Result<platform::Window*> create_window(const platform::WindowConfig& config) override;
  [[nodiscard]] platform::Result<std::filesystem::path> data_dir() const override;
  [[nodiscard]] std::filesystem::path config_home() const override;
  [[nodiscard]] platform::Result<std::filesystem::path> executable() const override;
  // An empty title becomes the product name; empty button labels become OK and Cancel.
  void ask(const platform::DialogRequest& request, std::function<void(bool)> answer) override;
  platform::Status open_url(const std::string& url) override;
  platform::Result<std::unique_ptr<platform::Menu>> create_menu(
      const std::vector<platform::MenuItem>& items,
      std::function<void(const std::string& id)> on_select) override;
  // menu must be of the kind that create_menu makes; another kind is refused.
  platform::Result<std::unique_ptr<platform::Tray>> create_tray(const platform::Image& icon,
                                                                platform::Menu& menu) override;
  platform::Status unregister_shortcut(const std::string& accelerator) override;
  platform::Status register_shortcut(const std::string& accelerator,
                                     std::function<void(platform::KeyEvent)> handler) override;
  platform::Status register_action_shortcut(
      std::string_view id, std::string_view title, const std::string& accelerator,
      std::function<void(platform::KeyEvent)> handler) override;
  // True only in a Wayland session whose desktop list names GNOME; opening GNOME's keybindings
  // must also succeed.
  [[nodiscard]] bool desktop_keybindings_offered() const override;
  platform::Status write_desktop_keybindings(
      const std::vector<platform::DesktopKeybinding>& bindings) override;
  void notify(const std::string& title, const std::string& body) override;
  [[nodiscard]] platform::NotificationCorner notification_corner() const override;
  void read_clipboard(
      std::size_t max_image_bytes,
      std::function<void(platform::Result<platform::ClipboardContents>)> answer) override;
  platform::Status write_clipboard_image(std::span<const std::uint8_t> png) override;
  void choose_save_path(const platform::SaveRequest& request,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  [[nodiscard]] std::filesystem::path pictures_dir() const override;
  void beep() override;
  platform::Result<std::unique_ptr<platform::Process>> spawn(
      const std::vector<std::string>& argv) override;
  [[nodiscard]] std::optional<std::filesystem::path> find_program(
      std::string_view name) const override;
  [[nodiscard]] std::chrono::steady_clock::time_point now() const override;
  std::unique_ptr<platform::TimerHandle> repeat_every(std::chrono::milliseconds period,
                                                      std::function<void()> tick) override;
  [[nodiscard]] platform::Result<platform::Point> pointer_position() const override;
  platform::Result<std::unique_ptr<platform::MotionWatch>> watch_pointer_motion(
      std::function<void()> on_motion) override;
  platform::Result<std::unique_ptr<platform::PointerSurface>> create_pointer_surface(
      std::function<void(int steps)> on_wheel) override;
  [[nodiscard]] platform::Result<platform::Image> load_embedded_image(
      std::string_view name) const override;
  // In device pixels; empty without a display or a monitor.
  [[nodiscard]] std::optional<platform::ScreenRect> primary_work_area() const override;
  [[nodiscard]] std::vector<platform::Monitor> monitors() const override;
  std::unique_ptr<platform::MonitorWatch> watch_monitors(std::function<void()> on_change) override;
  // Any thread may call this; the work itself runs on the main loop.
  void post_to_main_loop(std::function<void()> work) override;
  void quit(int status) override;

  // Where page messages and page resets go; empty handlers drop them.
  void set_page_handlers(PageHandlers handlers) { handlers_ = std::move(handlers); }

  // Null when no live window has the label; closed windows are passed over.
  [[nodiscard]] ShellWindow* find_shell_window(std::string_view label) const;
  [[nodiscard]] std::vector<std::string> labels() const;

 private:
  // Const because it changes the windows, not the list of them.
  void raise_popups() const;

  // Also handed to each tray at its creation, besides naming the data folder.
  std::string app_id_;
  // May be empty, so quit tests it before the call.
  std::function<void(int status)> quit_;
  // Must stay declared before context_, whose initialiser reads it.
  std::filesystem::path data_dir_;
  // Declared before context_, so that it is destroyed after this class lets go of the context.
  PageScheme scheme_;  // the context points at it
  // Passed to the constructor of each new window.
  PageHandlers handlers_;
  GObjectPtr<WebKitWebContext> context_;
  // One object for all windows, so a change to it reaches every view.
  GObjectPtr<WebKitSettings> settings_;
  // Closed windows stay, dead, so that pointers handed out never dangle.
  std::vector<std::unique_ptr<ShellWindow>> windows_;
  // An entry is removed by the callback that its dialog runs when finished.
  std::list<std::unique_ptr<QuestionDialog>> dialogs_;
  DesktopNotifier notifier_;
  GlobalKeys keys_;
  PointerMotion pointer_;
};

}  // namespace inkveil::gtk

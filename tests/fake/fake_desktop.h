// A desktop that records what the shell asks of it and fails on request.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "tests/fake/fake_tray.h"
#include "tests/fake/virtual_clock.h"

namespace inkveil::fake {

// An opaque w × h image of one colour.
platform::Image solid_image(int width, int height, platform::Rgba colour = {200, 30, 30, 255});

class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(platform::WindowConfig config)
      : config_(std::move(config)), visible_(config_.visible), page_loaded_(!config_.load_later) {}

  const std::string& label() const override { return config_.label; }
  platform::Result<bool> is_visible() const override;
  platform::Status show() override;
  // Not journaled: only whether the page was asked for counts.
  platform::Status load_page() override {
    page_loaded_ = true;
    return {};
  }
  platform::Status hide() override;
  platform::Status focus() override;
  platform::Status set_window_background(platform::Rgba colour) override;
  platform::Status set_page_background(platform::Rgba colour) override;
  platform::Status set_ignore_mouse(bool ignore) override;
  platform::Status evaluate_script(const std::string& script) override;
  void call_script(const std::string& body,
                   std::function<void(platform::Result<nlohmann::json>)> answer) override;
  platform::Status move_physical(int x, int y) override;
  platform::Status move(int x, int y) override;
  int scale_factor() const override { return scale_; }
  platform::Status cover(const platform::ScreenRect& area) override;
  platform::Status set_accept_focus(bool accept) override;

  // Operation name ("show", "hide", "focus", "is_visible", "window_background",
  // "page_background", "ignore_mouse", "evaluate", "move", "cover", "accept_focus") → error text
  // it fails with.
  std::map<std::string, std::string> failures;

  platform::WindowConfig config_;
  bool visible_;
  bool page_loaded_;
  bool focused_ = false;
  bool accepts_focus_ = true;  // false: focus() and show() leave the keyboard where it is
  std::optional<platform::ScreenRect> covered_;  // what the window was last sized to cover
  std::optional<bool> ignore_mouse_;
  std::optional<platform::Rgba> window_background_;
  std::optional<platform::Rgba> page_background_;
  std::vector<std::string> scripts_;
  std::vector<std::string> calls_;                   // every operation, in order
  std::optional<std::pair<int, int>> position_;      // physical pixels, once moved
  std::optional<platform::Point> logical_position_;  // once moved in logical pixels
  int scale_ = 1;
  struct ScriptCall {
    std::string body;
    std::function<void(platform::Result<nlohmann::json>)> answer;  // a test answers it
  };
  std::vector<ScriptCall> script_calls_;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();

 private:
  platform::Status maybe_fail(const std::string& operation, const std::string& detail = {});
};

class FakeDesktop final : public platform::Desktop {
 public:
  // data_dir(): this folder, or the error below when set.
  explicit FakeDesktop(std::filesystem::path data_dir = {}) : data_dir_(std::move(data_dir)) {}

  platform::Window* find_window(std::string_view label) override;
  platform::Result<platform::Window*> create_window(const platform::WindowConfig& config) override;
  platform::Result<std::filesystem::path> data_dir() const override;
  std::filesystem::path config_home() const override { return data_dir_ / "config"; }
  platform::Result<std::filesystem::path> executable() const override { return executable_; }
  void ask(const platform::DialogRequest& request, std::function<void(bool)> answer) override;
  platform::Status open_url(const std::string& url) override;
  platform::Result<std::unique_ptr<platform::Menu>> create_menu(
      const std::vector<platform::MenuItem>& items,
      std::function<void(const std::string& id)> on_select) override;
  platform::Result<std::unique_ptr<platform::Tray>> create_tray(const platform::Image& icon,
                                                                platform::Menu& menu) override;
  platform::Status unregister_shortcut(const std::string& accelerator) override;
  platform::Status register_shortcut(const std::string& accelerator,
                                     std::function<void(platform::KeyEvent)> handler) override;
  void notify(const std::string& title, const std::string& body) override;
  platform::NotificationCorner notification_corner() const override { return notifications; }
  void read_clipboard(
      std::size_t max_image_bytes,
      std::function<void(platform::Result<platform::ClipboardContents>)> answer) override;
  platform::Status write_clipboard_image(std::span<const std::uint8_t> png) override;
  void choose_save_path(const platform::SaveRequest& request,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  std::filesystem::path pictures_dir() const override { return pictures; }
  void beep() override;
  platform::Result<std::unique_ptr<platform::Process>> spawn(
      const std::vector<std::string>& argv) override;
  std::optional<std::filesystem::path> find_program(std::string_view name) const override;
  std::chrono::steady_clock::time_point now() const override { return clock_.now(); }
  std::unique_ptr<platform::TimerHandle> repeat_every(std::chrono::milliseconds period,
                                                      std::function<void()> tick) override {
    journal_->push_back("timer " + std::to_string(period.count()) + "ms");
    return clock_.repeat_every(period, std::move(tick));
  }
  platform::Result<platform::Point> pointer_position() const override;
  platform::Result<std::unique_ptr<platform::MotionWatch>> watch_pointer_motion(
      std::function<void()> on_motion) override;
  platform::Result<platform::Image> load_embedded_image(std::string_view name) const override;
  std::optional<platform::ScreenRect> primary_work_area() const override { return work_area; }
  std::vector<platform::Monitor> monitors() const override { return monitor_list; }
  std::unique_ptr<platform::MonitorWatch> watch_monitors(std::function<void()> on_change) override;
  void post_to_main_loop(std::function<void()> work) override;
  void quit(int status) override;

  // Runs the work posted so far (and what it posts in turn), in order; answers how much ran.
  std::size_t run_posted();

  // Virtual time: runs every timer tick due in the next `by`, in order.
  void advance(std::chrono::milliseconds by) { clock_.advance(by); }
  [[nodiscard]] std::size_t active_timers() const { return clock_.active_timers(); }
  // As the user pressing a registered combination (or holding it: KeyEvent::repeat).
  void press(const std::string& accelerator, platform::KeyEvent event = platform::KeyEvent::press);
  // As the user moving the mouse: the pointer goes there and every motion watch hears of it. A
  // program warping the pointer (device_motion false) moves it silently.
  void move_pointer(platform::Point to, bool device_motion = true);
  [[nodiscard]] std::size_t motion_watches() const { return motion_watchers_->size(); }
  // As the display reporting a change: the monitors become these and every watch hears of it.
  void change_monitors(std::vector<platform::Monitor> monitors);
  [[nodiscard]] std::size_t monitor_watches() const { return monitor_watchers_->size(); }
  // The tray and its menu while they exist, else null.
  FakeTray* tray() const { return tray_; }
  FakeMenu* menu() const { return menu_; }
  // Every tray, menu, process, notification, bell, quit and window change, in order.
  [[nodiscard]] const Journal& journal() const { return *journal_; }
  void clear_journal() { journal_->clear(); }

  FakeWindow& add_window(platform::WindowConfig config);
  FakeWindow* window(std::string_view label);
  void close_window(std::string_view label);  // as a user close: gone for good

  std::optional<std::string> data_dir_error;
  std::filesystem::path executable_ = "/opt/inkveil/bin/inkveil";
  std::optional<std::string> create_window_error;  // fails every create_window
  std::vector<std::string> created_;               // labels, in creation order
  struct PendingDialog {
    platform::DialogRequest request;
    std::function<void(bool)> answer;
  };
  std::deque<PendingDialog> dialogs_;
  std::vector<std::string> opened_urls_;

  std::optional<std::string> create_menu_error;
  std::optional<std::string> create_tray_error;
  std::optional<std::string> spawn_error;
  std::map<std::string, std::string> shortcut_errors;  // accelerator → the service's refusal
  // Embedded images by name; icons/32x32.png is a plain 32 × 32 icon unless a test says else.
  std::map<std::string, platform::Result<platform::Image>, std::less<>> images{
      {"icons/32x32.png", solid_image(32, 32)}};
  std::map<std::string, std::filesystem::path, std::less<>> programs;  // found on PATH
  std::optional<platform::ScreenRect> tray_rect;                       // what new trays report
  std::optional<platform::ScreenRect> work_area;
  std::vector<platform::Monitor> monitor_list;  // what monitors() says
  std::vector<std::string> shortcuts_;          // registered accelerators, in order
  std::vector<std::pair<std::string, std::string>> notifications_;
  platform::NotificationCorner notifications{};  // what notification_corner() says
  // What the clipboard holds; read_clipboard answers at once with it (or an image's size error).
  platform::Result<platform::ClipboardContents> clipboard{std::monostate{}};
  std::vector<std::uint8_t> clipboard_written;  // the last PNG put on the clipboard
  std::optional<std::string> clipboard_write_error;
  struct PendingSave {
    platform::SaveRequest request;
    std::function<void(std::optional<std::filesystem::path>)> chosen;  // a test answers it
  };
  std::deque<PendingSave> saves_;
  std::filesystem::path pictures = "/home/presenter/Pictures";
  int beeps_ = 0;
  std::vector<std::shared_ptr<SpawnedProcess>> spawned_;
  std::optional<int> quit_status_;
  platform::Result<platform::Point> pointer{platform::Point{}};  // what pointer_position() says
  std::optional<std::string> motion_watch_error;                 // the display cannot report motion
  mutable int pointer_queries_ = 0;

 private:
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
  std::shared_ptr<std::map<int, std::function<void()>>> motion_watchers_ =
      std::make_shared<std::map<int, std::function<void()>>>();
  int next_motion_watcher_ = 0;
  std::shared_ptr<std::map<int, std::function<void()>>> monitor_watchers_ =
      std::make_shared<std::map<int, std::function<void()>>>();
  int next_monitor_watcher_ = 0;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
  VirtualClock clock_;
  FakeTray* tray_ = nullptr;
  FakeMenu* menu_ = nullptr;
  std::map<std::string, std::function<void(platform::KeyEvent)>, std::less<>> shortcut_handlers_;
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

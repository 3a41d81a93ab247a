/*
 * Plays the desktop for tests: windows, shortcuts, the clipboard, processes and the rest are held
 * in memory and recorded instead of reaching a real system. Windows, menus, trays and processes
 * write to the desktop's one shared journal, so a test can check the order of events across them.
 * An error that a test has set is returned before the state it guards changes. Answers to dialogs,
 * save requests and script calls are stored for later, while the clipboard is answered at once.
 * Watchers run only from move_pointer and change_monitors, and posted work only from run_posted.
 */
#include "tests/fake/fake_desktop.h"

#include <cstdlib>
#include <stdexcept>

namespace inkveil::fake {

// Four bytes a pixel in the order r, g, b, a, so a 2x1 image has 8 bytes. A size of zero gives an
// empty image.
platform::Image solid_image(int width, int height, platform::Rgba colour) {
  platform::Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    image.bytes.insert(image.bytes.end(), {colour.r, colour.g, colour.b, colour.a});
  }
  return image;
}

// The first step of the window's state changes. The call is recorded before the failure is looked
// up, so failed calls show in calls_ and the journal too, as in "main cover 0,0 800x600". A
// failure stays in the map and hits each later call of that operation until the test removes it.
platform::Status FakeWindow::maybe_fail(const std::string& operation, const std::string& detail) {
  calls_.push_back(operation);
  journal_->push_back(config_.label + " " + operation + (detail.empty() ? "" : " " + detail));
  if (const auto it = failures.find(operation); it != failures.end()) {
    return platform::fail(it->second);
  }
  return {};
}

// Looks up its failure directly, so asking leaves no trace in the recorded calls or the journal.
platform::Result<bool> FakeWindow::is_visible() const {
  if (const auto it = failures.find("is_visible"); it != failures.end()) {
    return platform::fail(it->second);
  }
  return visible_;
}

platform::Status FakeWindow::show() {
  if (auto ok = maybe_fail("show"); !ok) return ok;
  // hide doesn't reset this, so it stays true once the window has been shown.
  page_loaded_ = true;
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
  // Succeeds even for a window that doesn't accept focus. The window is then simply not focused.
  focused_ = accepts_focus_;
  return {};
}

platform::Status FakeWindow::cover(const platform::ScreenRect& area) {
  if (auto ok =
          maybe_fail("cover", std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                                  std::to_string(area.width) + "x" + std::to_string(area.height));
      !ok) {
    return ok;
  }
  covered_ = area;
  return {};
}

platform::Status FakeWindow::set_accept_focus(bool accept) {
  if (auto ok = maybe_fail("accept_focus", accept ? "on" : "off"); !ok) return ok;
  accepts_focus_ = accept;
  // Refusing focus also drops the focus held now. Accepting it again doesn't bring it back: that
  // takes another focus().
  if (!accept) focused_ = false;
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
  if (auto ok = maybe_fail("evaluate", script); !ok) return ok;
  // Only scripts that succeeded are kept here, while the journal also has the failed ones.
  scripts_.push_back(script);
  return {};
}

// Doesn't go through maybe_fail, so an entry in failures has no effect here. The answer isn't
// called but kept with the body, for the test to give a result or an error later.
void FakeWindow::call_script(const std::string& body,
                             std::function<void(platform::Result<nlohmann::json>)> answer) {
  calls_.push_back("call_script");
  journal_->push_back(config_.label + " call_script " + body);
  script_calls_.push_back({body, std::move(answer)});
}

// Recorded as "move", just like move() below, so one "move" failure hits both. They differ in the
// field they set, and neither converts between physical and logical pixels.
platform::Status FakeWindow::move_physical(int x, int y) {
  if (auto ok = maybe_fail("move", std::to_string(x) + "," + std::to_string(y)); !ok) return ok;
  position_ = {x, y};
  return {};
}

platform::Status FakeWindow::move(int x, int y) {
  if (auto ok = maybe_fail("move", std::to_string(x) + "," + std::to_string(y)); !ok) return ok;
  logical_position_ = platform::Point{x, y};
  return {};
}

platform::Window* FakeDesktop::find_window(std::string_view label) { return window(label); }

platform::Result<platform::Window*> FakeDesktop::create_window(
    const platform::WindowConfig& config) {
  // A creation that fails leaves no window and no record.
  if (create_window_error) return platform::fail(*create_window_error);
  created_.push_back(config.label);
  journal_->push_back("create_window " + config.label);
  // The caller gets a plain pointer. The window stays owned by windows_.
  return &add_window(config);
}

platform::Result<platform::Point> FakeDesktop::pointer_position() const {
  ++pointer_queries_;
  return pointer;
}

namespace {

// Keeps one callback registered for as long as it lives. The weak pointer lets a watch outlive the
// map of watchers, in which case its destructor does nothing.
template <class Base>
class FakeWatch final : public Base {
 public:
  FakeWatch(std::weak_ptr<std::map<int, std::function<void()>>> watchers, int id)
      : watchers_(std::move(watchers)), id_(id) {}
  ~FakeWatch() override {
    if (auto watchers = watchers_.lock()) watchers->erase(id_);
  }

 private:
  std::weak_ptr<std::map<int, std::function<void()>>> watchers_;
  int id_;
};

}  // namespace

platform::Result<std::unique_ptr<platform::MotionWatch>> FakeDesktop::watch_pointer_motion(
    std::function<void()> on_motion) {
  if (motion_watch_error) return platform::fail(*motion_watch_error);
  // Ids count up and are not reused, so a watch that goes away can't remove the callback of a
  // newer one.
  const int id = next_motion_watcher_++;
  motion_watchers_->emplace(id, std::move(on_motion));
  return std::make_unique<FakeWatch<platform::MotionWatch>>(motion_watchers_, id);
}

std::unique_ptr<platform::MonitorWatch> FakeDesktop::watch_monitors(
    std::function<void()> on_change) {
  const int id = next_monitor_watcher_++;
  monitor_watchers_->emplace(id, std::move(on_change));
  return std::make_unique<FakeWatch<platform::MonitorWatch>>(monitor_watchers_, id);
}

void FakeDesktop::change_monitors(std::vector<platform::Monitor> monitors) {
  // Set before the watchers run, so that they see the new list.
  monitor_list = std::move(monitors);
  std::vector<int> ids;
  // The ids are copied first because a watcher may add or drop watches, which would upset a loop
  // over the map itself. Watches added meanwhile wait for the next change.
  for (const auto& [id, watcher] : *monitor_watchers_) ids.push_back(id);
  for (const int id : ids) {
    // Looked up again, so a watch dropped by an earlier watcher in this round is not called.
    if (const auto it = monitor_watchers_->find(id); it != monitor_watchers_->end()) {
      // A copy, because a watcher that drops its own watch would otherwise destroy the function
      // while it runs.
      auto watcher = it->second;
      watcher();
    }
  }
}

void FakeDesktop::move_pointer(platform::Point to, bool device_motion) {
  pointer = to;
  // The position changes either way, but without device motion the watchers hear nothing of it.
  if (!device_motion) return;
  // A watcher may drop its own or another watch while it runs.
  std::vector<int> ids;
  for (const auto& [id, watcher] : *motion_watchers_) ids.push_back(id);
  for (const int id : ids) {
    if (const auto it = motion_watchers_->find(id); it != motion_watchers_->end()) {
      auto watcher = it->second;
      watcher();
    }
  }
}

platform::Result<std::filesystem::path> FakeDesktop::data_dir() const {
  if (data_dir_error) return platform::fail(*data_dir_error);
  return data_dir_;
}

// Returns without an answer. The test finds the request in dialogs_ and calls the stored function
// itself.
void FakeDesktop::ask(const platform::DialogRequest& request, std::function<void(bool)> answer) {
  dialogs_.push_back({request, std::move(answer)});
}

platform::Status FakeDesktop::open_url(const std::string& url) {
  opened_urls_.push_back(url);
  return {};
}

platform::Result<std::unique_ptr<platform::Menu>> FakeDesktop::create_menu(
    const std::vector<platform::MenuItem>& items,
    std::function<void(const std::string& id)> on_select) {
  if (create_menu_error) return platform::fail(*create_menu_error);
  journal_->push_back("create_menu");
  return std::make_unique<FakeMenu>(items, std::move(on_select), journal_, &menu_);
}

platform::Result<std::unique_ptr<platform::Tray>> FakeDesktop::create_tray(
    const platform::Image& icon, platform::Menu&) {
  if (create_tray_error) return platform::fail(*create_tray_error);
  journal_->push_back("create_tray");
  return std::make_unique<FakeTray>(icon, tray_rect, journal_, &tray_);
}

platform::Status FakeDesktop::register_shortcut(const std::string& accelerator,
                                                std::function<void(platform::KeyEvent)> handler) {
  // A refused shortcut is neither stored nor journaled, so press can't reach it.
  if (const auto it = shortcut_errors.find(accelerator); it != shortcut_errors.end()) {
    return platform::fail(it->second);
  }
  shortcuts_.push_back(accelerator);
  journal_->push_back("register_shortcut " + accelerator);
  shortcut_handlers_[accelerator] = std::move(handler);
  return {};
}

platform::Status FakeDesktop::unregister_shortcut(const std::string& accelerator) {
  const auto handler = shortcut_handlers_.find(accelerator);
  if (handler == shortcut_handlers_.end())
    return platform::fail(accelerator + " is not registered");
  shortcut_handlers_.erase(handler);
  // Removes every equal entry, so none is left even if the accelerator was registered more than
  // once.
  std::erase(shortcuts_, accelerator);
  journal_->push_back("unregister_shortcut " + accelerator);
  return {};
}

// Runs the handler before returning. An accelerator that isn't registered makes at() throw
// std::out_of_range.
void FakeDesktop::press(const std::string& accelerator, platform::KeyEvent event) {
  shortcut_handlers_.at(accelerator)(event);
}

void FakeDesktop::notify(const std::string& title, const std::string& body) {
  notifications_.emplace_back(title, body);
  journal_->push_back("notify " + title + " / " + body);
}

void FakeDesktop::read_clipboard(
    std::size_t max_image_bytes,
    std::function<void(platform::Result<platform::ClipboardContents>)> answer) {
  journal_->push_back("read clipboard");
  // Null when the clipboard is empty or holds something other than an image, so the size limit
  // applies to images only.
  const auto* image = clipboard ? std::get_if<platform::ClipboardImage>(&*clipboard) : nullptr;
  // An image of exactly max_image_bytes still passes. A larger one is answered with an error
  // instead of the contents.
  if (image != nullptr && image->bytes.size() > max_image_bytes) {
    answer(platform::fail("the image on the clipboard is larger than " +
                          platform::size_text(max_image_bytes)));
    return;
  }
  answer(clipboard);
}

platform::Status FakeDesktop::write_clipboard_image(std::span<const std::uint8_t> png) {
  if (clipboard_write_error) return platform::fail(*clipboard_write_error);
  // Replaces the image written before, so only the latest is kept.
  clipboard_written.assign(png.begin(), png.end());
  return {};
}

// Like ask, keeps the callback for the test, which can pass a path or nothing.
void FakeDesktop::choose_save_path(
    const platform::SaveRequest& request,
    std::function<void(std::optional<std::filesystem::path>)> chosen) {
  saves_.push_back({request, std::move(chosen)});
}

void FakeDesktop::beep() {
  ++beeps_;
  journal_->push_back("beep");
}

platform::Result<std::unique_ptr<platform::Process>> FakeDesktop::spawn(
    const std::vector<std::string>& argv) {
  if (spawn_error) return platform::fail(*spawn_error);
  // Shared between spawned_ and the process handed out, so a test can still read the record after
  // the caller has dropped the process.
  auto record = std::make_shared<SpawnedProcess>(SpawnedProcess{argv});
  spawned_.push_back(record);
  // argv must not be empty, since its first element is read without a check.
  journal_->push_back("spawn " + argv.front());
  return std::make_unique<FakeProcess>(std::move(record), journal_);
}

std::optional<std::filesystem::path> FakeDesktop::find_program(std::string_view name) const {
  const auto it = programs.find(name);
  if (it == programs.end()) return std::nullopt;
  return it->second;
}

platform::Result<platform::Image> FakeDesktop::load_embedded_image(std::string_view name) const {
  const auto it = images.find(name);
  if (it == images.end()) return platform::fail("no such resource");
  return it->second;
}

void FakeDesktop::post_to_main_loop(std::function<void()> work) {
  // Posting and taking work use the same lock, so work may be posted from another thread while
  // run_posted runs.
  const std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

// Runs the work in the order it was posted until the queue is empty, including work posted
// meanwhile: one job that posts another gives 2. A job that keeps posting itself would keep this
// from returning.
std::size_t FakeDesktop::run_posted() {
  std::size_t ran = 0;
  while (true) {
    std::function<void()> work;
    {
      const std::lock_guard lock(posted_mutex_);
      if (posted_.empty()) return ran;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    // Called after the lock is released, because work that posts more would otherwise block on the
    // mutex.
    work();
    ++ran;
  }
}

// Only records the status. Control goes back to the caller, unlike with a real exit.
void FakeDesktop::quit(int status) {
  quit_status_ = status;
  journal_->push_back("quit " + std::to_string(status));
}

FakeWindow& FakeDesktop::add_window(platform::WindowConfig config) {
  // Copied before config is moved into the window.
  auto label = config.label;
  auto& slot = windows_[label];
  // Adding a label that exists destroys the old window, so pointers to it are no longer valid.
  slot = std::make_unique<FakeWindow>(std::move(config));
  // Puts the window's calls and the desktop's own into one sequence.
  slot->journal_ = journal_;
  return *slot;
}

FakeWindow* FakeDesktop::window(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Destroys the window, which ends pointers handed out for it. An unknown label does nothing.
void FakeDesktop::close_window(std::string_view label) {
  if (const auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable string, and path_ is
  // set only after it has succeeded.
  std::string pattern = (std::filesystem::temp_directory_path() / "inkveil-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the directory. The owner needs them back for the
  // contents to be listed and deleted. Errors go to ignored, since a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace inkveil::fake

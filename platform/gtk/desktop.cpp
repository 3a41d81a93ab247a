/*
 * Implements the desktop interface for GTK, largely by passing calls to helpers and repacking
 * their results; the logic kept here concerns windows, dialogs and the web context. The
 * constructor builds one web context and one settings object, and create_window gives both to each
 * new window. Windows stay in windows_ after they close, so lookups consider only live ones.
 * Dialogs stay in dialogs_ until they report that they are finished. The main window, found by its
 * label, becomes the parent of dialogs and of the save chooser while it is alive.
 */
#include "platform/gtk/desktop.h"

#include <algorithm>
#include <system_error>

#include "core/product.h"
#include "core/window_labels.h"
#include "platform/gtk/app_indicator_tray.h"
#include "platform/gtk/child_process.h"
#include "platform/gtk/clipboard_read.h"
#include "platform/gtk/clipboard_write.h"
#include "platform/gtk/embedded_image.h"
#include "platform/gtk/gnome_keybindings.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/main_loop.h"
#include "platform/gtk/monitors.h"
#include "platform/gtk/notification_corner.h"
#include "platform/gtk/save_chooser.h"
#include "platform/gtk/pointer_surface.h"
#include "platform/gtk/web_features.h"
#include "platform/gtk/web_rendering.h"
#include "platform/gtk/web_scripts.h"

namespace inkveil::gtk {
namespace {

// One context for all windows: a persistent data folder, so local storage survives restarts
// and every window sees the same storage.
GObjectPtr<WebKitWebContext> make_web_context(const std::filesystem::path& data_dir) {
  // Before the context exists: its web processes take the environment they start with.
  choose_web_painting();
  choose_web_script_tiers();
  const auto web_data = (data_dir / "webdata").string();
  const auto cache = (data_dir / "cache").string();
  auto manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", web_data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  // The context holds its own reference to the manager, so the local one may go at return.
  auto context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // The page is local and small: no need for a browser's memory caches.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace

// Members are initialised in declaration order, and make_web_context reads data_dir_, so data_dir_
// must stay declared before context_.
GtkDesktop::GtkDesktop(const DesktopOptions& options)
    : app_id_(options.app_id),
      quit_(options.quit),
      data_dir_(std::filesystem::path(g_get_user_data_dir()) / options.app_id),
      scheme_(options.content_security_policy),
      context_(make_web_context(data_dir_)),
      settings_(adopt(webkit_settings_new())),
      notifier_(std::string(kProductName)) {
  // Done before any window exists, so the first page can already load through the scheme.
  scheme_.register_on(context_.get());
  webkit_settings_set_enable_developer_extras(settings_.get(),
                                              options.developer_extras ? TRUE : FALSE);
  apply_web_painting(settings_.get());
  // Last, so that the overrides from the environment are not overwritten by the choices above.
  if (const char* features = g_getenv("INKVEIL_WEB_FEATURES")) {
    apply_web_feature_overrides(settings_.get(), features);
  }
}

GtkDesktop::~GtkDesktop() {
  // Dialogs first: destroying the overlay would destroy them under their owner's feet.
  dialogs_.clear();
  // Cleared by hand rather than left to the members' own destruction, which would take pointer_,
  // keys_ and notifier_ away before the windows.
  windows_.clear();
}

// Skips dead windows, so the result is null for a closed window and its label is free again.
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

// Fails on an empty label or one that a live window holds. If "notes" was closed, a second "notes"
// is added behind the dead entry, and lookups find the new one.
platform::Result<platform::Window*> GtkDesktop::create_window(
    const platform::WindowConfig& config) {
  if (config.label.empty()) return platform::fail("a window needs a label");
  if (find_shell_window(config.label) != nullptr) {
    return platform::fail("window " + config.label + " already exists");
  }
  // Later views join an existing view's web process instead of starting their own.
  WebViewSource source{.context = context_.get(), .related = nullptr, .settings = settings_.get()};
  // Searched before the new window is added, so a window never becomes its own anchor. With no
  // live window, related stays null and the new view starts its own web process.
  const auto anchor =
      std::ranges::find_if(windows_, [](const auto& window) { return window->alive(); });
  if (anchor != windows_.end()) source.related = (*anchor)->web_view();

  windows_.push_back(std::make_unique<ShellWindow>(config, source, handlers_));
  // Raising a window puts it above the popups too (the highlights, the toast): they go back on top.
  if (!config.popup) windows_.back()->set_on_raised([this] { raise_popups(); });
  // The window itself sits on the heap, so this pointer survives when windows_ grows.
  return windows_.back().get();
}

// Goes in creation order, so popups keep that order among themselves, the newest on top.
void GtkDesktop::raise_popups() const {
  for (const auto& window : windows_) {
    if (window->alive() && window->config().popup) window->raise();
  }
}

platform::Result<std::filesystem::path> GtkDesktop::data_dir() const { return data_dir_; }

std::filesystem::path GtkDesktop::config_home() const { return g_get_user_config_dir(); }

platform::Result<std::filesystem::path> GtkDesktop::executable() const {
  std::error_code error;
  // On Linux this link names the running binary, whatever argv or the working directory say.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return platform::fail("cannot tell the running program's path: " + error.message());
  return path;
}

void GtkDesktop::ask(const platform::DialogRequest& request, std::function<void(bool)> answer) {
  // The request is const, so defaults go into a copy; only empty texts are replaced.
  platform::DialogRequest filled = request;
  if (filled.title.empty()) filled.title = std::string(kProductName);
  if (filled.accept_label.empty()) filled.accept_label = "OK";
  if (filled.reject_label.empty()) filled.reject_label = "Cancel";
  const ShellWindow* overlay = find_shell_window(kMainLabel);
  // The dialog calls this when it is done, and the erase destroys it, so it must not touch its
  // members afterwards. Several dialogs can be open; the pointer picks the right one.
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

namespace inkveil::gtk {

platform::Result<std::unique_ptr<platform::Menu>> GtkDesktop::create_menu(
    const std::vector<platform::MenuItem>& items,
    std::function<void(const std::string& id)> on_select) {
  auto menu = GtkTrayMenu::create(items, std::move(on_select));
  // The helper's result holds a GtkTrayMenu pointer, another type than the one returned, so error
  // and value are repacked by hand. The tray and the pointer surface below do the same.
  if (!menu) return std::unexpected(menu.error());
  return std::unique_ptr<platform::Menu>(std::move(*menu));
}

platform::Result<std::unique_ptr<platform::Tray>> GtkDesktop::create_tray(
    const platform::Image& icon, platform::Menu& menu) {
  // The tray is built from a GtkTrayMenu; a menu from another implementation is refused instead of
  // cast blindly.
  auto* gtk_menu = dynamic_cast<GtkTrayMenu*>(&menu);
  if (gtk_menu == nullptr) return platform::fail("the tray needs a menu made by this desktop");
  auto tray = AppIndicatorTray::create(app_id_, icon, *gtk_menu);
  if (!tray) return std::unexpected(tray.error());
  return std::unique_ptr<platform::Tray>(std::move(*tray));
}

platform::Status GtkDesktop::register_shortcut(const std::string& accelerator,
                                               std::function<void(platform::KeyEvent)> handler) {
  return keys_.bind(accelerator, std::move(handler));
}

platform::Status GtkDesktop::register_action_shortcut(
    std::string_view id, std::string_view title, const std::string& accelerator,
    std::function<void(platform::KeyEvent)> handler) {
  return keys_.bind(id, title, accelerator, std::move(handler));
}

bool GtkDesktop::desktop_keybindings_offered() const {
  // GNOME's keybindings reach native Wayland windows, which the X grabs do not; elsewhere the
  // grabs, the portal or KDE's service already do.
  const char* session = g_getenv("XDG_SESSION_TYPE");
  const char* desktops = g_getenv("XDG_CURRENT_DESKTOP");
  if (session == nullptr || std::string_view(session) != "wayland" || desktops == nullptr) {
    return false;
  }
  // The added colons let whole list entries match: "ubuntu:GNOME" becomes ":ubuntu:GNOME:" and
  // matches, while "X-GNOME" alone becomes ":X-GNOME:" and does not.
  const std::string names = std::string(":") + desktops + ":";
  if (names.find(":GNOME:") == std::string::npos) return false;
  // The keybindings are opened here just to learn whether they can be, and only if keys_ agrees
  // first.
  return keys_.desktop_binds_nothing() && GnomeKeybindings::open().has_value();
}

platform::Status GtkDesktop::write_desktop_keybindings(
    const std::vector<platform::DesktopKeybinding>& bindings) {
  // Opened afresh for each write; on failure the error is passed on and nothing is written.
  auto keybindings = GnomeKeybindings::open();
  if (!keybindings) return std::unexpected(keybindings.error());
  std::vector<GnomeKeybinding> entries;
  for (const auto& binding : bindings) {
    entries.push_back({.id = binding.id,
                       .title = binding.title,
                       .accelerator = binding.accelerator,
                       .command = binding.command});
  }
  return keybindings->write(entries);
}

platform::Status GtkDesktop::unregister_shortcut(const std::string& accelerator) {
  return keys_.unbind(accelerator);
}

void GtkDesktop::notify(const std::string& title, const std::string& body) {
  notifier_.notify(title, body);
}

platform::NotificationCorner GtkDesktop::notification_corner() const {
  // The notifier learns the server's name asynchronously and clears it when the server vanishes,
  // so the corner may change while the program runs.
  return notification_corner_of(notifier_.server_name());
}

void GtkDesktop::read_clipboard(
    std::size_t max_image_bytes,
    std::function<void(platform::Result<platform::ClipboardContents>)> answer) {
  // The gtk:: prefix is needed: the bare name would find this method itself. The image write below
  // needs it for the same reason.
  gtk::read_clipboard(max_image_bytes, std::move(answer));
}

platform::Status GtkDesktop::write_clipboard_image(std::span<const std::uint8_t> png) {
  return gtk::write_clipboard_image(png);
}

void GtkDesktop::choose_save_path(
    const platform::SaveRequest& request,
    std::function<void(std::optional<std::filesystem::path>)> chosen) {
  const ShellWindow* overlay = find_shell_window(kMainLabel);
  run_save_chooser(overlay != nullptr ? overlay->gtk_window() : nullptr, request,
                   std::move(chosen));
}

std::filesystem::path GtkDesktop::pictures_dir() const {
  // The folder may be unset or gone; the home folder then stands in.
  if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
      pictures != nullptr && g_file_test(pictures, G_FILE_TEST_IS_DIR)) {
    return pictures;
  }
  return g_get_home_dir();
}

void GtkDesktop::beep() { gdk_display_beep(gdk_display_get_default()); }

platform::Result<std::unique_ptr<platform::Process>> GtkDesktop::spawn(
    const std::vector<std::string>& argv) {
  return spawn_in_own_group(argv);
}

std::optional<std::filesystem::path> GtkDesktop::find_program(std::string_view name) const {
  // GLib needs a terminated string, which a string_view does not promise, and it returns a new one
  // that GCharPtr frees.
  const GCharPtr path(g_find_program_in_path(std::string(name).c_str()));
  if (!path) return std::nullopt;
  return std::filesystem::path(path.get());
}

std::chrono::steady_clock::time_point GtkDesktop::now() const {
  return std::chrono::steady_clock::now();
}

std::unique_ptr<platform::TimerHandle> GtkDesktop::repeat_every(std::chrono::milliseconds period,
                                                                std::function<void()> tick) {
  return repeat_on_main_loop(period, std::move(tick));
}

platform::Result<platform::Image> GtkDesktop::load_embedded_image(std::string_view name) const {
  return load_embedded_png(name);
}

platform::Result<platform::Point> GtkDesktop::pointer_position() const {
  return pointer_.position();
}

platform::Result<std::unique_ptr<platform::MotionWatch>> GtkDesktop::watch_pointer_motion(
    std::function<void()> on_motion) {
  return pointer_.watch(std::move(on_motion));
}

platform::Result<std::unique_ptr<platform::PointerSurface>> GtkDesktop::create_pointer_surface(
    std::function<void(int steps)> on_wheel) {
  auto made = PointerSurface::create(std::move(on_wheel));
  if (!made) return std::unexpected(made.error());
  return std::unique_ptr<platform::PointerSurface>(std::move(*made));
}

std::optional<platform::ScreenRect> GtkDesktop::primary_work_area() const {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display need not name a primary monitor, as is common on Wayland; the first one then counts.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // GDK measures in application pixels; multiplying gives device pixels. At scale 2, an area of
  // 1920 by 1053 at y 27 becomes 3840 by 2106 at y 54.
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return platform::ScreenRect{area.x * scale, area.y * scale, area.width * scale,
                              area.height * scale};
}

std::vector<platform::Monitor> GtkDesktop::monitors() const { return list_monitors(); }

std::unique_ptr<platform::MonitorWatch> GtkDesktop::watch_monitors(
    std::function<void()> on_change) {
  return watch_monitor_changes(std::move(on_change));
}

void GtkDesktop::post_to_main_loop(std::function<void()> work) {
  // GLib's idle queue takes sources from any thread and runs equal priorities in order.
  call_on_main_loop(std::move(work));
}

void GtkDesktop::quit(int status) {
  // quit may have been left empty in the options; the call then does nothing.
  if (quit_) quit_(status);
}

}  // namespace inkveil::gtk

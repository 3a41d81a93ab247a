// The window shell: what the native subsystems need of the desktop. Subsystem code depends on
// these interfaces only; platform/gtk/ implements them, tests/fake/ fakes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// A rectangle on screen, in physical pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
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
  // The page loads on load_page() or on the first show, not with the window: a window that may
  // wait does not hold up the pages needed first.
  bool load_later = false;
};

class Window {
 public:
  virtual ~Window() = default;
  [[nodiscard]] virtual const std::string& label() const = 0;
  [[nodiscard]] virtual Result<bool> is_visible() const = 0;
  virtual Status show() = 0;
  // Starts loading the page of a window made with load_later; once loaded, does nothing.
  virtual Status load_page() = 0;
  virtual Status hide() = 0;
  virtual Status focus() = 0;
  // Colour behind the page, on the native window and on its web view.
  virtual Status set_window_background(Rgba colour) = 0;
  virtual Status set_page_background(Rgba colour) = 0;
  // Click-through: an empty input shape lets every click reach what lies below.
  virtual Status set_ignore_mouse(bool ignore) = 0;
  // Fire-and-forget script in the window's page.
  virtual Status evaluate_script(const std::string& script) = 0;
  // body is the body of an async function (it may use await and return). answer runs exactly
  // once, on a later main-loop turn, with the JSON of the returned value or the error text (a
  // throw, a value with no JSON form, or the window going away first).
  virtual void call_script(const std::string& body,
                           std::function<void(Result<nlohmann::json>)> answer) = 0;
  // Moves the top-left corner of the window to this spot in physical (device) pixels.
  virtual Status move_physical(int x, int y) = 0;
  // The same in logical pixels (physical ÷ scale factor).
  virtual Status move(int x, int y) = 0;
  // Physical pixels per logical pixel on the window's monitor; 1 when unknown.
  [[nodiscard]] virtual int scale_factor() const = 0;
  // Moves and sizes the window to cover this area, in physical pixels.
  virtual Status cover(const ScreenRect& area) = 0;
  // Whether the window takes the keyboard focus (when shown, focused or clicked). Refusing it
  // while focused hands the keyboard back to whatever lies beneath.
  virtual Status set_accept_focus(bool accept) = 0;
};

// An RGBA image, 8 bits a channel, rows top to bottom with no padding: 4 × width × height bytes.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const Image&, const Image&) = default;
};

// One entry of a menu description: a separator, a plain item, or (submenu not empty) an item
// that opens a submenu.
struct MenuItem {
  std::string id;
  std::string label;
  std::string accelerator;  // shown in the item, e.g. "Ctrl+Shift+C"; empty: none
  bool enabled = true;
  bool separator = false;
  bool checkable = false;  // shows a check mark, set by checked and Menu::set_checked
  bool checked = false;
  std::vector<MenuItem> submenu;
};

// A built menu. Items are addressed by id, submenu items and the submenu's own item included.
class Menu {
 public:
  virtual ~Menu() = default;
  virtual Status set_text(std::string_view id, const std::string& text) = 0;
  virtual Status set_enabled(std::string_view id, bool enabled) = 0;
  // The check mark of a checkable item; setting it chooses nothing.
  virtual Status set_checked(std::string_view id, bool checked) = 0;
  // The key hint shown in the item, as MenuItem::accelerator; empty: none.
  virtual Status set_accelerator(std::string_view id, const std::string& hint) = 0;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // The text shown beside the icon.
  virtual Status set_title(const std::string& text) = 0;
  virtual Status remove_title() = 0;
  virtual Status set_icon(const Image& icon) = 0;
  // Where the icon is on screen, when the tray service says so.
  [[nodiscard]] virtual std::optional<ScreenRect> screen_rect() const = 0;
};

// A repeating main-loop timer. Destroying the handle cancels it: no tick runs afterwards. A tick
// may destroy its own handle; the callback stays alive until that tick returns.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// A point on the desktop in physical pixels, the origin at its top-left.
struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One monitor of the desktop; rectangles in physical pixels. Origins may be negative.
struct Monitor {
  std::string name;  // the output's name (e.g. "HDMI-1"); empty when unknown
  ScreenRect geometry;
  ScreenRect work_area;  // without panels
  int scale = 1;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Monitor-change reports while held; dropping it stops them.
class MonitorWatch {
 public:
  virtual ~MonitorWatch() = default;
};

// Pointer-motion reports while held; dropping it stops them.
class MotionWatch {
 public:
  virtual ~MotionWatch() = default;
};

// A child process started in a process group of its own. Dropping the handle neither kills nor
// waits for it; the platform reaps it.
class Process {
 public:
  virtual ~Process() = default;
  // Ends the whole process group at once; fails when it has already ended.
  virtual Status kill() = 0;
};

// Where the desktop shows its notification bubbles by default.
enum class NotificationCorner { unknown, top_right, top_centre, bottom_right };

// What fired a global shortcut: a fresh key press, or the auto-repeat of a combination that is
// still held down (X11 repeats the press and reports no release in between).
enum class KeyEvent { press, repeat };

// An image file taken from the system clipboard: its media type and its bytes.
struct ClipboardImage {
  std::string type;  // "image/png", "image/jpeg", ...
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};

// Text taken from the system clipboard, as UTF-8.
struct ClipboardText {
  std::string text;
  friend bool operator==(const ClipboardText&, const ClipboardText&) = default;
};

// What a paste takes from the system clipboard: an image file, else text, else nothing.
using ClipboardContents = std::variant<std::monostate, ClipboardImage, ClipboardText>;

// A clipboard limit as the user reads it: "20 MiB", or "1500 bytes" when not whole mebibytes.
inline std::string size_text(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024U * 1024U;
  return bytes % kMiB == 0 && bytes > 0 ? std::to_string(bytes / kMiB) + " MiB"
                                        : std::to_string(bytes) + " bytes";
}

struct DialogRequest {
  std::string message;
  std::string title;
  std::string kind;  // "info", "warning" or "error"
  std::string accept_label;
  std::string reject_label;
};

// A save dialog: where it opens, the name it proposes and the one kind of file it offers.
struct SaveRequest {
  std::string title;
  std::filesystem::path folder;
  std::string name;
  std::string filter_name;  // e.g. "PNG image"
  std::string pattern;      // e.g. "*.png"
};

// What a pointer mode paints over the desktop, in physical pixels: the pointer's monitor is the
// canvas; everything outside what a mode paints stays the desktop's own.
enum class PointerPaintKind { none, laser, spotlight, magnifier };

struct TrailDot {
  Point at;
  double alpha = 1;   // 0..1: how much of the trail is left there
  double radius = 0;  // half the line's width there
  friend bool operator==(const TrailDot&, const TrailDot&) = default;
};

struct PointerPicture {
  PointerPaintKind kind = PointerPaintKind::none;
  ScreenRect monitor;  // the canvas: the pointer's monitor
  Point pointer;
  Rgba laser{};
  double dot_radius = 0;
  std::vector<TrailDot> trail;  // oldest first
  int spotlight_radius = 0;     // where the dimming starts to fade out
  int spotlight_edge = 0;       // how wide the soft edge is
  double dim = 0;               // 0..1 black over everything else
  int lens_radius = 0;
  double zoom = 1;
  ScreenRect lens_source;  // what the lens magnifies about the pointer
  std::string badge;  // a short text shown on the canvas; empty: none
  friend bool operator==(const PointerPicture&, const PointerPicture&) = default;
};

// A click-through canvas above every window (no click or key ever reaches it) for the pointer
// modes; hidden until painted.
class PointerSurface {
 public:
  virtual ~PointerSurface() = default;
  // Shows the picture, replacing the last one; only what changed is painted again.
  virtual Status paint(const PointerPicture& picture) = 0;
  virtual void hide() = 0;
};

// A key of the desktop's own that runs a command.
struct DesktopKeybinding {
  std::string id;  // the shortcut id
  std::string title;
  std::string accelerator;  // GTK syntax
  std::string command;      // a shell command line
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The window with this label, or null when there is none (never created, or closed).
  [[nodiscard]] virtual Window* find_window(std::string_view label) = 0;
  virtual Result<Window*> create_window(const WindowConfig& config) = 0;
  // The per-user data folder named after the application id (not created here).
  [[nodiscard]] virtual Result<std::filesystem::path> data_dir() const = 0;
  // The per-user configuration folder ($XDG_CONFIG_HOME, usually ~/.config; not created here).
  [[nodiscard]] virtual std::filesystem::path config_home() const = 0;
  // The full path of the running program.
  [[nodiscard]] virtual Result<std::filesystem::path> executable() const = 0;
  // A modal question over the overlay; the answer comes later, on the main loop.
  virtual void ask(const DialogRequest& request, std::function<void(bool)> answer) = 0;
  // Opens a URL with its default handler; the caller has checked the scheme.
  virtual Status open_url(const std::string& url) = 0;

  // A menu built from its description; on_select gets the id of every chosen item.
  virtual Result<std::unique_ptr<Menu>> create_menu(
      const std::vector<MenuItem>& items, std::function<void(const std::string& id)> on_select) = 0;
  // The tray icon: this image and menu, no tooltip, no title; a click opens the menu. The menu
  // outlives the tray.
  virtual Result<std::unique_ptr<Tray>> create_tray(const Image& icon, Menu& menu) = 0;

  // A system-wide key combination in GTK accelerator syntax ("<Control><Shift>d"), held until
  // exit or until unregistered. The error text is the service's: taken by another application,
  // or not parsable.
  virtual Status register_shortcut(const std::string& accelerator,
                                   std::function<void(KeyEvent)> handler) = 0;
  // The same for shortcut id (titled title): desktops that list shortcuts by action (KDE's
  // service) bind it under that id, so their own settings show and keep it.
  virtual Status register_action_shortcut(std::string_view id, std::string_view title,
                                          const std::string& accelerator,
                                          std::function<void(KeyEvent)> handler) {
    (void)id;
    (void)title;
    return register_shortcut(accelerator, std::move(handler));
  }
  // Lets go of a combination registered with exactly this text; fails when none is.
  virtual Status unregister_shortcut(const std::string& accelerator) = 0;
  // Where the desktop runs commands on keys of its own list (GNOME before its portal binds
  // shortcuts), the app's entries there. write_desktop_keybindings makes them exactly these (an
  // empty list removes them); the user's other entries stay untouched.
  [[nodiscard]] virtual bool desktop_keybindings_offered() const { return false; }
  virtual Status write_desktop_keybindings(const std::vector<DesktopKeybinding>& bindings) {
    (void)bindings;
    return fail("this desktop keeps no keybindings for commands");
  }

  // A system notification. Never blocks and never reports failure.
  virtual void notify(const std::string& title, const std::string& body) = 0;
  // Where the running notification service shows its bubbles; unknown while it cannot tell.
  [[nodiscard]] virtual NotificationCorner notification_corner() const = 0;

  // What the system clipboard holds for a paste, read without blocking: answer runs once, on a
  // later main-loop turn, with its image if it offers one, else its text (whole: the caller
  // bounds it), else nothing; or an error (an image larger than max_image_bytes, unreadable).
  virtual void read_clipboard(std::size_t max_image_bytes,
                              std::function<void(Result<ClipboardContents>)> answer) = 0;
  // Puts a PNG image on the system clipboard, offered in every image format the toolkit knows.
  virtual Status write_clipboard_image(std::span<const std::uint8_t> png) = 0;
  // A save dialog above the overlay; chosen runs once, later, with the path or nullopt when
  // cancelled. Replacing an existing file has been confirmed by the user.
  virtual void choose_save_path(
      const SaveRequest& request,
      std::function<void(std::optional<std::filesystem::path>)> chosen) = 0;
  // The user's pictures folder (the home folder where there is none).
  [[nodiscard]] virtual std::filesystem::path pictures_dir() const = 0;
  // The display's bell, once.
  virtual void beep() = 0;

  // Starts argv (argv[0] a path, or a name looked up on PATH) in a process group of its own.
  virtual Result<std::unique_ptr<Process>> spawn(const std::vector<std::string>& argv) = 0;
  // The full path of an executable found on PATH.
  [[nodiscard]] virtual std::optional<std::filesystem::path> find_program(
      std::string_view name) const = 0;

  [[nodiscard]] virtual std::chrono::steady_clock::time_point now() const = 0;
  // tick runs on the main loop every period, the first time one period from now.
  virtual std::unique_ptr<TimerHandle> repeat_every(std::chrono::milliseconds period,
                                                    std::function<void()> tick) = 0;

  // Where the pointer is now.
  [[nodiscard]] virtual Result<Point> pointer_position() const = 0;
  // on_motion runs on the main loop after the pointer device moved, while the watch is held. It
  // reports device motion only: a pointer warped by a program is not reported. Fails where the
  // display cannot report motion; the caller then has to poll.
  virtual Result<std::unique_ptr<MotionWatch>> watch_pointer_motion(
      std::function<void()> on_motion) = 0;

  // An embedded PNG asset (e.g. "icons/32x32.png") decoded to RGBA.
  [[nodiscard]] virtual Result<Image> load_embedded_image(std::string_view name) const = 0;
  // The primary monitor's work area (without panels), in physical pixels.
  [[nodiscard]] virtual std::optional<ScreenRect> primary_work_area() const = 0;
  // The monitors as they are now; empty when the display cannot tell.
  [[nodiscard]] virtual std::vector<Monitor> monitors() const = 0;
  // on_change runs on the main loop after monitors were added, removed, moved, resized or
  // rescaled, while the watch is held; a burst of changes may come as one report.
  virtual std::unique_ptr<MonitorWatch> watch_monitors(std::function<void()> on_change) = 0;

  // The pointer modes' canvas. on_wheel gets Control+wheel turns (positive: away from the user),
  // the only input taken from the desktop while the surface lives. Fails where the display has no
  // such canvas.
  virtual Result<std::unique_ptr<PointerSurface>> create_pointer_surface(
      std::function<void(int steps)> on_wheel) {
    (void)on_wheel;
    return fail("pointer modes are not available on this display");
  }

  // Runs work once on a later main-loop turn, in the order posted. Thread-safe: this is how
  // work done on another thread hands its result back.
  virtual void post_to_main_loop(std::function<void()> work) = 0;

  // Ends the event loop; the process exits with this status.
  virtual void quit(int status) = 0;
};

}  // namespace inkveil::platform

// System-wide key combinations through X key grabs (keybinder-3.0), each reported as a fresh
// press or as the auto-repeat of a combination still held down.
//
// keybinder calls back on key presses only, from a GDK filter on the root window. Our own filter
// on that window, added before keybinder's so it sees each event first, follows the presses and
// releases of the grabbed keys (KeyRepeatTracker) and marks the press being handled.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/key_repeat.h"
#include "platform/gtk/wayland_keys.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class GlobalKeys {
 public:
  // One per process: keybinder keeps process-wide state. GTK must be initialised. On a Wayland
  // display nothing is grabbed: the desktop portal or KDE's shortcut service binds the keys
  // where they can (WaylandKeys); elsewhere bind only keeps the combination, and the desktop's
  // own binding runs the action through the command line.
  GlobalKeys();
  ~GlobalKeys();
  GlobalKeys(const GlobalKeys&) = delete;
  GlobalKeys& operator=(const GlobalKeys&) = delete;

  // accelerator in GTK syntax, e.g. "<Control><Shift>d"; held until unbound or this object goes.
  platform::Status bind(const std::string& accelerator,
                        std::function<void(platform::KeyEvent)> handler);
  // The same for the shortcut id (titled title): a desktop service that lists shortcuts by action
  // (KDE's) binds it under that id.
  platform::Status bind(std::string_view id, std::string_view title, const std::string& accelerator,
                        std::function<void(platform::KeyEvent)> handler);
  // Releases the grab of a combination bound with exactly this text.
  platform::Status unbind(const std::string& accelerator);
  // Whether no desktop service (the portal, KDE's) binds the keys in this Wayland session.
  [[nodiscard]] bool desktop_binds_nothing() const {
    return !wayland_ || wayland_->service() == WaylandKeys::Service::none;
  }

 private:
  struct Binding {
    GlobalKeys* owner;
    std::string id;  // "" when bound without one
    std::string accelerator;
    std::function<void(platform::KeyEvent)> handler;
  };

  static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  static void on_combination(const char* keystring, void* binding);

  GdkWindow* root_;
  KeyRepeatTracker tracker_;
  platform::KeyEvent current_ = platform::KeyEvent::press;  // of the press being handled
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::unique_ptr<WaylandKeys> wayland_;  // in a Wayland session
};

}  // namespace inkveil::gtk

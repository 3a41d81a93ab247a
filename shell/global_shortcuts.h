// What the system-wide key combinations do: the overlay toggle, the shortcuts reference, the
// next monitor and pass-through. Which combination each has is ShortcutRegistry's business.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/bridge/events.h"
#include "platform/shell.h"
#include "shell/overlay_window.h"

namespace inkveil {

// Where a start-up diagnostic line goes (standard error in the app).
using ErrorSink = std::function<void(const std::string& line)>;
void write_to_stderr(const std::string& line);

struct GlobalShortcut {
  std::string action;  // its id in kShortcutActions, e.g. "toggle-overlay"
  std::function<void(platform::KeyEvent)> handler;
};

inline constexpr std::chrono::milliseconds kDebounceWindow{300};

// Accepts one trigger per keystroke. A fresh press counts when more than 300 ms have passed since
// the last accepted one (a bouncing key, a second press within the window, is ignored). An
// auto-repeat never counts: X11 repeats the press of a held combination (the first repeat about
// 660 ms in, then every 40 ms) and reports no release in between, so a held combination acts
// once, when it goes down. The record starts one second before registration, so the first press
// is always accepted.
class ShortcutDebounce {
 public:
  explicit ShortcutDebounce(std::chrono::steady_clock::time_point registered)
      : last_accepted_(registered - std::chrono::seconds(1)) {}

  bool accept(std::chrono::steady_clock::time_point now, platform::KeyEvent event);

 private:
  std::chrono::steady_clock::time_point last_accepted_;
};

// toggle-overlay: toggles the overlay, debounced from now.
GlobalShortcut toggle_overlay_shortcut(platform::Desktop& desktop, OverlayWindow& overlay);
// show-shortcuts: shows and focuses the overlay, then, while it exists, announces the
// shortcuts reference. Repeats of a held combination do nothing.
GlobalShortcut shortcuts_reference_shortcut(platform::Desktop& desktop, OverlayWindow& overlay,
                                            const bridge::EventHub& events);
// next-monitor: the shown overlay to the next monitor, debounced from now.
GlobalShortcut next_monitor_shortcut(platform::Desktop& desktop, OverlayWindow& overlay);
// pass-through: pass-through on or off, debounced from now.
GlobalShortcut pass_through_shortcut(platform::Desktop& desktop, OverlayWindow& overlay);

// Every action; highlight_shortcuts are the ring's and the disc's.
std::vector<GlobalShortcut> global_shortcuts(platform::Desktop& desktop, OverlayWindow& overlay,
                                             const bridge::EventHub& events,
                                             std::vector<GlobalShortcut> highlight_shortcuts);

}  // namespace inkveil

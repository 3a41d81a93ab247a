/*
 * Builds the handlers for the system-wide shortcuts and gathers them into one list for
 * registration. Three of them go through a shared debounce wrapper; the shortcuts reference
 * filters only key repeats. The handlers hold references to the desktop, the overlay and the event
 * hub, which must outlive them.
 */
#include "shell/global_shortcuts.h"

#include <iostream>
#include <memory>

#include "shell/app_context.h"

namespace inkveil {

void write_to_stderr(const std::string& line) { std::cerr << line << '\n'; }

bool ShortcutDebounce::accept(std::chrono::steady_clock::time_point now, platform::KeyEvent event) {
  if (event == platform::KeyEvent::repeat) return false;
  // A press exactly 300 ms after the last accepted one is still refused. Refused presses leave the
  // record alone, so with presses at 0, 200 and 400 ms the first and third count; restarting the
  // window each time would block a quick series for good.
  if (now - last_accepted_ <= kDebounceWindow) return false;
  last_accepted_ = now;
  return true;
}

namespace {

// One action a keystroke, like the overlay toggle.
GlobalShortcut debounced(platform::Desktop& desktop, std::string id, std::function<void()> action) {
  // Shared, because std::function may be copied and each copy must see the same last press. Every
  // shortcut gets its own record, so one does not hold back another.
  auto debounce = std::make_shared<ShortcutDebounce>(desktop.now());
  return {std::move(id),
          [&desktop, debounce, action = std::move(action)](platform::KeyEvent event) {
            if (debounce->accept(desktop.now(), event)) action();
          }};
}

}  // namespace

GlobalShortcut toggle_overlay_shortcut(platform::Desktop& desktop, OverlayWindow& overlay) {
  return debounced(desktop, "toggle-overlay", [&overlay] { (void)overlay.toggle(); });
}

GlobalShortcut shortcuts_reference_shortcut(platform::Desktop& desktop, OverlayWindow& overlay,
                                            const bridge::EventHub& events) {
  return {"show-shortcuts", [&desktop, &overlay, &events](platform::KeyEvent event) {
            if (event == platform::KeyEvent::repeat) return;
            overlay.show_and_focus();
            // The window is looked up after the overlay has been asked to show, and without one
            // there is nobody to tell.
            if (desktop.find_window(kMainLabel) == nullptr) return;
            events.emit(desktop, "show-shortcuts", nullptr);
          }};
}

GlobalShortcut next_monitor_shortcut(platform::Desktop& desktop, OverlayWindow& overlay) {
  return debounced(desktop, "next-monitor", [&overlay] { (void)overlay.move_to_next_monitor(); });
}

GlobalShortcut pass_through_shortcut(platform::Desktop& desktop, OverlayWindow& overlay) {
  return debounced(desktop, "pass-through", [&overlay] { (void)overlay.toggle_pass_through(); });
}

// Takes the highlight shortcuts by value and moves them in right after the overlay toggle.
std::vector<GlobalShortcut> global_shortcuts(platform::Desktop& desktop, OverlayWindow& overlay,
                                             const bridge::EventHub& events,
                                             std::vector<GlobalShortcut> highlight_shortcuts) {
  std::vector<GlobalShortcut> all;
  all.push_back(toggle_overlay_shortcut(desktop, overlay));
  for (auto& shortcut : highlight_shortcuts) all.push_back(std::move(shortcut));
  all.push_back(shortcuts_reference_shortcut(desktop, overlay, events));
  all.push_back(next_monitor_shortcut(desktop, overlay));
  all.push_back(pass_through_shortcut(desktop, overlay));
  return all;
}

}  // namespace inkveil

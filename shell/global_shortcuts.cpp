#include "shell/global_shortcuts.h"

#include <iostream>
#include <memory>

#include "shell/app_context.h"
#include "shell/overlay_window.h"

namespace inkveil {

void write_to_stderr(const std::string& line) { std::cerr << line << '\n'; }

bool ShortcutDebounce::accept(std::chrono::steady_clock::time_point now, platform::KeyEvent event) {
  if (event == platform::KeyEvent::repeat) return false;
  if (now - last_accepted_ <= kDebounceWindow) return false;
  last_accepted_ = now;
  return true;
}

GlobalShortcut toggle_overlay_shortcut(platform::Desktop& desktop) {
  auto debounce = std::make_shared<ShortcutDebounce>(desktop.now());
  return {"<Control><Shift>d", "Ctrl+Shift+D", [&desktop, debounce](platform::KeyEvent event) {
            if (debounce->accept(desktop.now(), event)) (void)toggle_window_visibility(desktop);
          }};
}

GlobalShortcut shortcuts_reference_shortcut(platform::Desktop& desktop,
                                            const bridge::EventHub& events) {
  return {"<Control><Shift>slash", "Ctrl+Shift+?", [&desktop, &events](platform::KeyEvent event) {
            if (event == platform::KeyEvent::repeat) return;
            show_and_focus_main_window(desktop);
            if (desktop.find_window(kMainLabel) == nullptr) return;
            events.emit(desktop, "show-shortcuts", nullptr);
          }};
}

std::vector<GlobalShortcut> global_shortcuts(platform::Desktop& desktop,
                                             const bridge::EventHub& events,
                                             std::vector<GlobalShortcut> highlight_shortcuts) {
  std::vector<GlobalShortcut> all;
  all.push_back(toggle_overlay_shortcut(desktop));
  for (auto& shortcut : highlight_shortcuts) all.push_back(std::move(shortcut));
  all.push_back(shortcuts_reference_shortcut(desktop, events));
  return all;
}

void register_global_shortcuts(platform::Desktop& desktop, std::vector<GlobalShortcut> shortcuts,
                               const ErrorSink& errors) {
  for (auto& shortcut : shortcuts) {
    if (auto registered =
            desktop.register_shortcut(shortcut.accelerator, std::move(shortcut.handler));
        !registered) {
      errors("Failed to register global shortcut " + shortcut.name + ": " + registered.error() +
             ". You can still use the tray icon.");
    }
  }
}

}  // namespace inkveil

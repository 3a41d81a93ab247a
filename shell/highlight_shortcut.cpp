/*
 * Builds shortcut entries whose handlers pass every key event through a ShortcutDebounce before
 * acting. The debounce starts from the clock reading taken here and is shared by all copies of a
 * handler. Desktop and highlight are held by reference and must outlive it.
 */
#include "shell/highlight_shortcut.h"

#include <memory>
#include <string>

namespace inkveil {

GlobalShortcut highlight_shortcut(platform::Desktop& desktop, HighlightState& highlight) {
  auto debounce = std::make_shared<ShortcutDebounce>(desktop.now());
  return {std::string(highlight.kind().shortcut_action),
          [&desktop, &highlight, debounce](platform::KeyEvent event) {
            if (debounce->accept(desktop.now(), event)) highlight.toggle();
          }};
}

GlobalShortcut pointer_mode_shortcut(platform::Desktop& desktop, std::function<void()> cycle) {
  auto debounce = std::make_shared<ShortcutDebounce>(desktop.now());
  return {"pointer-mode", [&desktop, debounce, cycle = std::move(cycle)](platform::KeyEvent event) {
            if (debounce->accept(desktop.now(), event)) cycle();
          }};
}

}  // namespace inkveil

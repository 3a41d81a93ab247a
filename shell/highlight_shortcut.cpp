#include "shell/highlight_shortcut.h"

#include <memory>
#include <string>

namespace inkveil {

GlobalShortcut highlight_shortcut(platform::Desktop& desktop, HighlightState& highlight) {
  auto debounce = std::make_shared<ShortcutDebounce>(desktop.now());
  const auto& kind = highlight.kind();
  return {std::string(kind.accelerator), std::string(kind.shortcut_name),
          [&desktop, &highlight, debounce](platform::KeyEvent event) {
            if (debounce->accept(desktop.now(), event)) highlight.toggle();
          }};
}

}  // namespace inkveil

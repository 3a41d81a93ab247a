// A highlight's switch: its enabled flag, its window's visibility, its tray item's text and the
// follower that keeps the window on the pointer while it is on.
#pragma once

#include <memory>
#include <string_view>

#include "highlights/highlight_kind.h"
#include "highlights/pointer_follower.h"
#include "platform/shell.h"

namespace inkveil {

class HighlightState {
 public:
  // menu is the tray's, empty until the tray is built.
  HighlightState(platform::Desktop& desktop, const HighlightKind& kind,
                 const std::unique_ptr<platform::Menu>& menu);
  HighlightState(const HighlightState&) = delete;
  HighlightState& operator=(const HighlightState&) = delete;

  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] const HighlightKind& kind() const { return kind_; }
  [[nodiscard]] bool following() const { return follower_.running(); }

  // From the shortcut and the tray item: switches even without a window; failures are ignored.
  void toggle();
  // From a command: needs the window; a failed show or hide is the error.
  // Both ways, a window that fails to show switches the highlight back off (where the windows
  // cannot show, as on the layer-shell path, it stays off); a failed hide leaves it off.
  platform::Status toggle_window();
  // Hands a "#RRGGBB" colour to the window's page, shown or not.
  platform::Status set_color(std::string_view colour);

 private:
  // Flips the flag and everything that goes with it but the window's visibility.
  bool flip();
  // Flips the flag and shows or hides the window to match.
  platform::Status switch_window(platform::Window& window);

  platform::Desktop& desktop_;
  const HighlightKind& kind_;
  const std::unique_ptr<platform::Menu>& menu_;
  bool enabled_ = false;
  PointerFollower follower_;
};

struct CursorHighlightState : HighlightState {
  CursorHighlightState(platform::Desktop& desktop, const std::unique_ptr<platform::Menu>& menu)
      : HighlightState(desktop, kCursorRing, menu) {}
};

struct CursorCircleHighlightState : HighlightState {
  CursorCircleHighlightState(platform::Desktop& desktop,
                             const std::unique_ptr<platform::Menu>& menu)
      : HighlightState(desktop, kCircleHighlight, menu) {}
};

}  // namespace inkveil

// The overlay window at run time: which monitor it covers, showing and hiding it, pass-through,
// and its background.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/bridge/events.h"
#include "platform/shell.h"

namespace inkveil {

// The overlay page hears this with {"active": bool} whenever pass-through starts or ends.
inline constexpr const char* kPassThroughEvent = "pass-through-changed";

class OverlayWindow {
 public:
  OverlayWindow(platform::Desktop& desktop, const bridge::EventHub& events)
      : desktop_(desktop), events_(events) {}

  // Hides a visible overlay; shows a hidden one on the pointer's monitor and focuses it.
  platform::Status toggle();
  // Brings the overlay forward for drawing, focused; a hidden one comes up on the pointer's
  // monitor. Does nothing when it is gone; ignores failures.
  void show_and_focus();
  // Moves the shown overlay to the next monitor, wrapping around; a hidden one stays hidden.
  platform::Status move_to_next_monitor();
  // A shown overlay starts passing through (the drawing stays, every click and key goes to what
  // lies beneath) or goes back to drawing, focused; a hidden one comes up passing through.
  platform::Status toggle_pass_through();

  // Covers the monitor that holds the pointer.
  void cover_pointer_monitor();
  // From now on a change of the monitors re-fits the overlay to its monitor, or moves it to the
  // primary one when its own is gone.
  void follow_monitor_changes();
  // Called after pass-through starts or ends and after every change of the monitors.
  void on_change(std::function<void()> listener) { on_change_ = std::move(listener); }

  [[nodiscard]] bool passing_through() const { return passing_through_; }
  // The monitor the overlay was last fitted to.
  [[nodiscard]] const std::optional<platform::Monitor>& monitor() const { return monitor_; }

 private:
  platform::Status cover(platform::Window& window, const platform::Monitor& monitor);
  void cover_pointer_monitor(platform::Window& window);
  // Restores mouse and keyboard input after pass-through; the page is told.
  void stop_passing_through(platform::Window& window);
  void announce_pass_through() const;
  void monitors_changed();

  platform::Desktop& desktop_;
  const bridge::EventHub& events_;
  std::optional<platform::Monitor> monitor_;
  bool passing_through_ = false;
  std::unique_ptr<platform::MonitorWatch> monitor_watch_;
  std::function<void()> on_change_;
};

// The integer part of opacity (clamped to 0..1) × 255; NaN counts as 0.
std::uint8_t alpha_from_opacity(double opacity);

// Background of the overlay window and its page: (r, g, b, alpha_from_opacity(opacity)).
platform::Status set_window_opacity(platform::Desktop& desktop, double opacity, std::uint8_t r,
                                    std::uint8_t g, std::uint8_t b);

}  // namespace inkveil

/*
 * Keeps one overlay window fitted to a monitor and switches it between drawing and passing input
 * through. Each operation looks the window up by label again, so a closed window gives an error or
 * a quiet return. Fitting goes through cover(), which records the monitor that later moves and
 * monitor changes start from. Changes of the pass-through flag are followed by
 * announce_pass_through(), which tells the page first and the listener second.
 */
#include "shell/overlay_window.h"

#include <algorithm>
#include <cmath>

#include "core/monitor_choice.h"
#include "shell/app_context.h"

namespace inkveil {
namespace {

constexpr const char* kWindowNotFound = "Window not found";

}  // namespace

platform::Status OverlayWindow::toggle() {
  auto* window = desktop_.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  const auto visible = window->is_visible();
  if (!visible) return platform::fail(visible.error());
  if (*visible) {
    // The result is held back until pass-through has ended, so input is restored even when hiding
    // fails.
    auto hidden = window->hide();
    // Shown again, it is for drawing.
    if (passing_through_) stop_passing_through(*window);
    return hidden;
  }
  // Fitted before it is shown, so it comes up in place; a failed fit does not stop the showing.
  cover_pointer_monitor(*window);
  if (auto shown = window->show(); !shown) return shown;
  return window->focus();
}

void OverlayWindow::show_and_focus() {
  auto* window = desktop_.find_window(kMainLabel);
  if (window == nullptr) return;
  if (const auto visible = window->is_visible(); visible && !*visible) {
    cover_pointer_monitor(*window);
  }
  if (passing_through_) stop_passing_through(*window);
  (void)window->show();
  (void)window->focus();
}

platform::Status OverlayWindow::move_to_next_monitor() {
  auto* window = desktop_.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  const auto visible = window->is_visible();
  if (!visible) return platform::fail(visible.error());
  if (!*visible) return {};
  const auto monitors = desktop_.monitors();
  // Points into the local monitors list, which must stay alive until cover() has copied the entry.
  // With no monitor recorded yet, the primary one is taken.
  const platform::Monitor* next =
      monitor_ ? monitor_after(monitors, *monitor_) : primary_monitor(monitors);
  if (next == nullptr) return platform::fail("no monitor found");
  return cover(*window, *next);
}

platform::Status OverlayWindow::toggle_pass_through() {
  auto* window = desktop_.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  if (passing_through_) {
    stop_passing_through(*window);
    return window->focus();
  }
  const auto visible = window->is_visible();
  if (!visible) return platform::fail(visible.error());
  if (!*visible) cover_pointer_monitor(*window);
  // Input goes before the window shows, so that showing takes neither the focus nor a click.
  if (auto set = window->set_ignore_mouse(true); !set) return set;
  // If focus cannot be refused, the mouse is given back, so a failure here does not leave the
  // overlay half passing through with the flag still false.
  if (auto set = window->set_accept_focus(false); !set) {
    (void)window->set_ignore_mouse(false);
    return set;
  }
  passing_through_ = true;
  announce_pass_through();
  if (!*visible) return window->show();
  return {};
}

void OverlayWindow::stop_passing_through(platform::Window& window) {
  // Cleared before the announcement, which reads the flag to fill in "active".
  passing_through_ = false;
  (void)window.set_ignore_mouse(false);
  (void)window.set_accept_focus(true);
  announce_pass_through();
}

void OverlayWindow::announce_pass_through() const {
  events_.emit(desktop_, kPassThroughEvent, {{"active", passing_through_}});
  if (on_change_) on_change_();
}

void OverlayWindow::cover_pointer_monitor() {
  if (auto* window = desktop_.find_window(kMainLabel)) cover_pointer_monitor(*window);
}

void OverlayWindow::cover_pointer_monitor(platform::Window& window) {
  const auto monitors = desktop_.monitors();
  const auto pointer = desktop_.pointer_position();
  // An unknown pointer position falls back to the primary monitor; a known position for which
  // monitor_at finds none leaves the overlay where it is.
  const platform::Monitor* target =
      pointer ? monitor_at(monitors, *pointer) : primary_monitor(monitors);
  if (target != nullptr) (void)cover(window, *target);
}

platform::Status OverlayWindow::cover(platform::Window& window, const platform::Monitor& monitor) {
  if (auto covered = window.cover(monitor.geometry); !covered) return covered;
  // Recorded only after the window accepted the geometry, so a failed move keeps the old monitor
  // as the starting point.
  monitor_ = monitor;
  return {};
}

void OverlayWindow::follow_monitor_changes() {
  // The callback captures this, so the object must stay at its address while the watch lives. The
  // listener runs after the re-fit, even when nothing needed re-fitting.
  monitor_watch_ = desktop_.watch_monitors([this] {
    monitors_changed();
    if (on_change_) on_change_();
  });
}

void OverlayWindow::monitors_changed() {
  auto* window = desktop_.find_window(kMainLabel);
  if (window == nullptr) return;
  const auto monitors = desktop_.monitors();
  const platform::Monitor* target = monitor_ ? same_monitor(monitors, *monitor_) : nullptr;
  if (target == nullptr) target = primary_monitor(monitors);
  // Nothing to re-fit: an unchanged monitor, or none left at all (the display keeps the window).
  if (target == nullptr || (monitor_ && *target == *monitor_)) return;
  (void)cover(*window, *target);
}

std::uint8_t alpha_from_opacity(double opacity) {
  // Must come first: clamp passes NaN through, and converting NaN to an integer is undefined
  // behaviour.
  if (std::isnan(opacity)) return 0;
  // Rounds down: 0.5 gives 127.5 and so 127; only 1.0 and above reach 255.
  const double scaled = std::floor(std::clamp(opacity, 0.0, 1.0) * 255.0);
  return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

platform::Status set_window_opacity(platform::Desktop& desktop, double opacity, std::uint8_t r,
                                    std::uint8_t g, std::uint8_t b) {
  auto* window = desktop.find_window(kMainLabel);
  if (window == nullptr) return platform::fail(kWindowNotFound);
  const platform::Rgba colour{r, g, b, alpha_from_opacity(opacity)};
  if (auto set = window->set_window_background(colour); !set) return set;
  return window->set_page_background(colour);
}

}  // namespace inkveil

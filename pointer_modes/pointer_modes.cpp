/*
 * Switches between the pointer modes and paints them on a surface that exists only while a mode or
 * its badge needs it. set_mode prepares the surface, the motion watch and the timers, and frame
 * then reads the pointer, builds a picture and paints it if it changed. A motion report starts the
 * frame loop through track, and rest stops it, or slows it for the magnifier, once frame finds
 * nothing moving or fading. Both loops share frame_timer_, so starting one replaces the other.
 */
#include "pointer_modes/pointer_modes.h"

#include <string>

#include "core/monitor_choice.h"

namespace inkveil {

PointerModes::PointerModes(platform::Desktop& desktop, SurfaceMaker make_surface,
                           const std::unique_ptr<platform::Menu>& menu)
    : desktop_(desktop), make_surface_(std::move(make_surface)), menu_(menu) {}

platform::Status PointerModes::cycle() { return set_mode(next_pointer_mode(mode_)); }

platform::Status PointerModes::set_mode(PointerMode mode) {
  if (mode == mode_) return {};
  // Comes before any state changes, so a surface that cannot be made leaves the previous mode in
  // place. A surface still showing the "Off" badge is used again.
  if (mode != PointerMode::off && !surface_) {
    auto made = make_surface_([this](int steps) { wheel(steps); });
    if (!made) return platform::fail("Pointer modes are not available: " + made.error());
    surface_ = std::move(*made);
    monitors_ = desktop_.monitors();
    monitor_watch_ = desktop_.watch_monitors([this] { monitors_ = desktop_.monitors(); });
  }
  mode_ = mode;
  trail_.clear();
  // With nothing recorded as painted, the next picture counts as new and is painted, even if it
  // equals the last one.
  painted_.reset();
  last_pointer_.reset();
  badge_ = "Pointer: " + std::string(pointer_mode_title(mode));
  // Each switch restarts the full badge time. The timer repeats, but end_badge resets it, so it
  // acts once.
  badge_timer_ = desktop_.repeat_every(kModeBadgeTime, [this] { end_badge(); });
  frame_timer_.reset();
  tracking_ = false;
  if (mode == PointerMode::off) {
    motion_.reset();
  } else if (!motion_) {
    if (auto watch = desktop_.watch_pointer_motion([this] { on_motion(); })) {
      motion_ = std::move(*watch);
    }
  }
  // Also runs for off: it paints the badge without any pointer effect, and end_badge takes the
  // surface away later.
  frame(true);
  if (mode != PointerMode::off) {
    if (motion_) {
      rest();
    } else {
      // No motion reports here: a plain frame poll.
      frame_timer_ = desktop_.repeat_every(kModeFrame, [this] { frame(false); });
    }
  }
  show_mode_in_menu();
  if (listener_) listener_();
  return {};
}

void PointerModes::set_settings(const PointerModeSettings& settings) {
  settings_ = settings;
  if (mode_ != PointerMode::off) frame(true);
}

// Changes only the setting the current mode shows; with the laser or off, the wheel does nothing.
void PointerModes::wheel(int steps) {
  if (mode_ == PointerMode::spotlight) {
    settings_.spotlight_radius = wheel_spotlight_radius(settings_.spotlight_radius, steps);
  } else if (mode_ == PointerMode::magnifier) {
    settings_.lens_zoom = wheel_lens_zoom(settings_.lens_zoom, steps);
  } else {
    return;
  }
  frame(true);
}

platform::PointerPicture PointerModes::picture(platform::Point pointer,
                                               const platform::Monitor& monitor) {
  platform::PointerPicture out;
  out.monitor = monitor.geometry;
  out.pointer = pointer;
  out.badge = badge_;
  switch (mode_) {
    case PointerMode::off:
      out.kind = platform::PointerPaintKind::none;
      break;
    case PointerMode::laser:
      out.kind = platform::PointerPaintKind::laser;
      out.laser = settings_.laser_colour;
      out.dot_radius = kLaserDotRadius;
      // Trail dots are sized from 0.6 of the main dot's radius: 7 * 0.6 = 4.2.
      out.trail = trail_.dots(desktop_.now(), settings_.laser_fade, kLaserDotRadius * 0.6);
      break;
    case PointerMode::spotlight:
      out.kind = platform::PointerPaintKind::spotlight;
      out.spotlight_radius = settings_.spotlight_radius;
      out.spotlight_edge = kSpotlightEdge;
      out.dim = settings_.spotlight_dim;
      break;
    case PointerMode::magnifier:
      out.kind = platform::PointerPaintKind::magnifier;
      out.lens_radius = settings_.lens_radius;
      out.zoom = settings_.lens_zoom;
      out.lens_source = lens_source(pointer, out.lens_radius, out.zoom);
      break;
  }
  return out;
}

bool PointerModes::frame(bool refresh) {
  if (!surface_) return false;
  const auto pointer = desktop_.pointer_position();
  if (!pointer) return false;  // this frame is skipped; the picture stays
  const bool moved = last_pointer_ != *pointer;
  last_pointer_ = *pointer;
  const auto* monitor = monitor_at(monitors_, *pointer);
  // On no known monitor nothing is painted, but a moving pointer still keeps the loop running
  // until it reaches one.
  if (monitor == nullptr) return moved;
  if (mode_ == PointerMode::laser) trail_.add(*pointer, desktop_.now());
  auto next = picture(*pointer, *monitor);
  // The lens shows what lies beneath, which may change under a resting pointer.
  const bool live = next.kind == platform::PointerPaintKind::magnifier && refresh;
  if (live || next != painted_) {
    // Only a picture the surface accepted is remembered, so a refused one still differs on the
    // next frame and is tried again.
    if (surface_->paint(next)) painted_ = std::move(next);
  }
  const bool fading =
      mode_ == PointerMode::laser && !trail_.faded(desktop_.now(), settings_.laser_fade);
  // The newest point of a resting laser is the dot itself, not trail that still has to fade.
  const bool trail_left = fading && painted_ && painted_->trail.size() > 1;
  return moved || trail_left;
}

// While the loop runs, the reports are dropped, so many motion events cost no more than one paint
// per frame interval.
void PointerModes::on_motion() {
  if (mode_ == PointerMode::off || tracking_) return;  // a running frame loop picks it up
  frame(false);
  track();
}

void PointerModes::track() {
  tracking_ = true;
  frame_timer_ = desktop_.repeat_every(kModeFrame, [this] {
    if (!frame(false)) rest();
  });
}

void PointerModes::rest() {
  tracking_ = false;
  if (mode_ == PointerMode::magnifier) {
    frame_timer_ = desktop_.repeat_every(kLensRestingRefresh, [this] {
      if (frame(true)) track();
    });
  } else {
    frame_timer_.reset();
  }
}

void PointerModes::end_badge() {
  badge_timer_.reset();
  badge_.clear();
  // The surface outlives the switch to off by the badge's time, so that "Pointer: Off" can be
  // read.
  if (mode_ == PointerMode::off) {
    if (surface_) surface_->hide();
    surface_.reset();
    monitor_watch_.reset();
    painted_.reset();
    return;
  }
  // Paints once more, because a resting pointer has no loop that would remove the badge.
  frame(false);
}

void PointerModes::show_mode_in_menu() {
  if (!menu_) return;
  (void)menu_->set_text(kPointerModeTrayItem,
                        "Pointer Mode: " + std::string(pointer_mode_title(mode_)));
}

}  // namespace inkveil

// The pointer modes' switch and their frames: which mode is on, the canvas it paints on, and the
// frame loop that runs only while the pointer moves or something is still fading.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/shell.h"
#include "pointer_modes/laser_trail.h"
#include "pointer_modes/pointer_geometry.h"
#include "pointer_modes/pointer_mode.h"

namespace inkveil {

// About 60 frames a second while the pointer moves.
inline constexpr std::chrono::milliseconds kModeFrame{16};
// How long the badge names a new mode.
inline constexpr std::chrono::milliseconds kModeBadgeTime{1000};
// While the pointer rests over the magnifier, how often what lies beneath is looked at again.
inline constexpr std::chrono::milliseconds kLensRestingRefresh{500};

inline constexpr std::string_view kPointerModeTrayItem = "pointer_mode";

class PointerModes {
 public:
  using SurfaceMaker = std::function<platform::Result<std::unique_ptr<platform::PointerSurface>>(
      std::function<void(int)> on_wheel)>;

  // menu is the tray's, empty until the tray is built.
  PointerModes(platform::Desktop& desktop, SurfaceMaker make_surface,
               const std::unique_ptr<platform::Menu>& menu);
  PointerModes(const PointerModes&) = delete;
  PointerModes& operator=(const PointerModes&) = delete;

  [[nodiscard]] PointerMode mode() const { return mode_; }
  [[nodiscard]] const PointerModeSettings& settings() const { return settings_; }
  // Whether a frame or refresh timer is running (none while the pointer rests, but the lens's).
  [[nodiscard]] bool ticking() const { return frame_timer_ != nullptr; }
  [[nodiscard]] bool has_surface() const { return surface_ != nullptr; }

  // The next mode after this one; a mode that cannot show leaves it off, with the reason.
  platform::Status cycle();
  platform::Status set_mode(PointerMode mode);
  void set_settings(const PointerModeSettings& settings);
  // Control+wheel: the spotlight's radius or the lens's zoom.
  void wheel(int steps);
  // Told when the mode changes (the page's badge and the tray).
  void on_change(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  // Paints the current picture; true while something moves or fades.
  bool frame(bool refresh);
  void on_motion();
  void track();
  void rest();
  void end_badge();
  [[nodiscard]] platform::PointerPicture picture(platform::Point pointer,
                                                 const platform::Monitor& monitor);
  void show_mode_in_menu();

  platform::Desktop& desktop_;
  SurfaceMaker make_surface_;
  const std::unique_ptr<platform::Menu>& menu_;
  std::function<void()> listener_;
  PointerMode mode_ = PointerMode::off;
  PointerModeSettings settings_;
  LaserTrail trail_;
  std::string badge_;
  bool tracking_ = false;
  std::optional<platform::Point> last_pointer_;
  std::optional<platform::PointerPicture> painted_;
  std::vector<platform::Monitor> monitors_;
  std::unique_ptr<platform::PointerSurface> surface_;
  std::unique_ptr<platform::MotionWatch> motion_;
  std::unique_ptr<platform::MonitorWatch> monitor_watch_;
  std::unique_ptr<platform::TimerHandle> frame_timer_;
  std::unique_ptr<platform::TimerHandle> badge_timer_;
};

}  // namespace inkveil

/*
 * Alternates two tray icons on a repeating timer whose handle sits in the heartbeat state, so
 * dropping that handle ends the animation.
 */
#include "tray/heartbeat_animation.h"

namespace inkveil {
namespace {

void show_frame(TrayHandleState& tray, const std::optional<TrayHeartbeatPack>& pack, int frame) {
  if (!tray.tray) return;
  clear_tray_title(*tray.tray);
  if (pack) (void)tray.tray->set_icon(frame % 2 == 0 ? pack->large : pack->small);
}

void restore(TrayHandleState& tray, const platform::Image& base_icon) {
  if (!tray.tray) return;
  clear_tray_title(*tray.tray);
  (void)tray.tray->set_icon(base_icon);
}

}  // namespace

// The callback holds tray, heartbeat and pack by reference, so all three must outlive the
// animation.
void start_tray_heartbeat(platform::Desktop& desktop, TrayHandleState& tray,
                          TimerHeartbeatCancelState& heartbeat,
                          const std::optional<TrayHeartbeatPack>& pack) {
  show_frame(tray, pack, 0);
  // Replaces (and so cancels) a running animation.
  heartbeat.animation =
      desktop.repeat_every(kHeartbeatFrameTime, [&tray, &heartbeat, &pack, frame = 1]() mutable {
        // Frame 0 is already shown, so callbacks one to seven draw frames 1 to 7 and the eighth
        // restores the icon.
        if (frame < kHeartbeatFrames) {
          show_frame(tray, pack, frame++);
          return;
        }
        restore(tray, heartbeat.base_icon);
        heartbeat.animation.reset();  // ends this timer; nothing is touched after it
      });
}

void cancel_tray_heartbeat(TimerHeartbeatCancelState& heartbeat) { heartbeat.animation.reset(); }

}  // namespace inkveil

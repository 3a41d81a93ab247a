// The toast window under the tray icon that announces the end of a countdown.
#pragma once

#include <cstdint>

#include "platform/shell.h"
#include "tray/tray_states.h"

namespace inkveil {

struct ToastPosition {
  int x = 0, y = 0;  // physical pixels
  friend bool operator==(const ToastPosition&, const ToastPosition&) = default;
};

using platform::NotificationCorner;

// Centred 160 px left of the icon's centre, 12 px below it; negatives become 0.
ToastPosition toast_position_under_tray(const platform::ScreenRect& icon);
// When the tray does not say where its icon is: under the top-right corner of the work area, or
// under its top-left corner when the notification server shows its bubbles top right, so that
// the timer's own notification does not cover the toast. It never leaves the work area's
// monitor, whose origin may be negative.
ToastPosition toast_position_in_work_area(const platform::ScreenRect& work_area, int scale,
                                          NotificationCorner notifications = {});

// Starts a countdown (see start_timer) and loads the toast's page, which is not loaded at start:
// it must already listen when the countdown ends, or the show's event, and with it the chime and
// the auto-dismiss, are lost. Every way of starting a countdown goes through here.
platform::Status start_timer_with_toast(const TrayContext& context, std::int64_t seconds);

// Places and shows the toast, then tells its page; does nothing without the toast window.
void show_timer_toast(const TrayContext& context);

// Ends every alert still going: heartbeat, tray title and icon, sound, toast. Fails only with
// the error of hiding the toast, after everything else is done.
platform::Status hide_timer_toast(const TrayContext& context);

}  // namespace inkveil

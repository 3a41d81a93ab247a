// The toast window under the tray icon that announces the end of a countdown.
#pragma once

#include <cstdint>

#include "platform/shell.h"
#include "tray/tray_states.h"

namespace inkveil {

// The toast window's size in logical pixels. 200 high, not 160: the card is 165 px tall and the
// page keeps 1rem around it, so a 160 px window cut off its top and bottom edges.
inline constexpr int kTimerToastWidth = 320;
inline constexpr int kTimerToastHeight = 200;

struct ToastPosition {
  int x = 0, y = 0;  // physical pixels
  friend bool operator==(const ToastPosition&, const ToastPosition&) = default;
};

using platform::NotificationCorner;

// Centred 160 px left of the icon's centre, 12 px below it; negatives become 0.
ToastPosition toast_position_under_tray(const platform::ScreenRect& icon);
// When the tray does not say where its icon is: in the bottom-right corner of the work area, above
// the overlay's pass-through badge, where none of the overlay's controls are and where the
// notification servers that show top right or top centre put nothing; when the server shows its
// bubbles bottom right, in the top-right corner under the overlay's row of top buttons. It never
// leaves the work area's monitor, whose origin may be negative. Physical pixels, scale times the
// logical ones.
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

/*
 * Translates X11 key events and the server's auto-repeat settings into plain structs, so callers
 * need no Xlib types.
 */
#include "platform/gtk/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace inkveil::gtk {

bool on_x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

std::optional<XKeyEventFacts> x_key_event(const GdkXEvent* event) {
  // GdkXEvent is opaque; the cast holds only for events from GDK's X11 backend, which the caller
  // must ensure.
  const auto& xevent = *reinterpret_cast<const XEvent*>(event);
  if (xevent.type != KeyPress && xevent.type != KeyRelease) return std::nullopt;
  return XKeyEventFacts{.press = xevent.type == KeyPress,
                        .keycode = xevent.xkey.keycode,
                        .time = static_cast<std::uint32_t>(xevent.xkey.time)};
}

std::optional<RepeatTiming> x_repeat_timing(GdkWindow* root) {
  // The display macro below is valid only for an X11 window, so this check comes first.
  if (!GDK_IS_X11_WINDOW(root)) return std::nullopt;
  unsigned delay = 0;
  unsigned interval = 0;
  if (XkbGetAutoRepeatRate(GDK_WINDOW_XDISPLAY(root), XkbUseCoreKbd, &delay, &interval) == False) {
    return std::nullopt;
  }
  return RepeatTiming{.delay_ms = delay, .interval_ms = interval};
}

}  // namespace inkveil::gtk

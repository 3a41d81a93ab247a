// The X11 side of global keys, kept apart because Xlib's macros clash with our names.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <optional>

#include "platform/gtk/key_repeat.h"

namespace inkveil::gtk {

struct XKeyEventFacts {
  bool press = false;  // else a release
  unsigned keycode = 0;
  std::uint32_t time = 0;  // the server's milliseconds
};

// The key press or release in a raw event that a GDK filter receives; nothing for other events.
std::optional<XKeyEventFacts> x_key_event(const GdkXEvent* event);

// Whether GDK's default display is an X display (not Wayland).
bool on_x11_display();

// How the server repeats a held key, when it says.
std::optional<RepeatTiming> x_repeat_timing(GdkWindow* root);

}  // namespace inkveil::gtk

/*
 * Takes Control+wheel from the whole desktop with passive X button grabs on the root window and
 * hears the turns through a GDK event filter. The constructor grabs, the destructor releases, and
 * held_ tells whether grabs and filter are in place. It is all or nothing: eight grabs, two
 * buttons times four lock states, and one refusal gives up the rest.
 */
#include "platform/gtk/control_wheel.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <array>

namespace inkveil::gtk {
namespace {

// Caps Lock and Num Lock must not keep the combination from matching.
constexpr std::array<unsigned, 4> kLockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr std::array<unsigned, 2> kWheelButtons{Button4, Button5};

// Presses report a turn; releases are swallowed but not reported, so one notch calls the handler
// once.
GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  const auto* event = static_cast<XEvent*>(native);
  if (event->type != ButtonPress && event->type != ButtonRelease) return GDK_FILTER_CONTINUE;
  const auto& button = event->xbutton;
  if (button.window != DefaultRootWindow(button.display) || (button.state & ControlMask) == 0 ||
      (button.button != Button4 && button.button != Button5)) {
    return GDK_FILTER_CONTINUE;
  }
  if (event->type == ButtonPress) {
    (*static_cast<std::function<void(int)>*>(data))(button.button == Button4 ? 1 : -1);
  }
  return GDK_FILTER_REMOVE;
}

}  // namespace

ControlWheel::ControlWheel(Display* display, std::function<void(int)> on_turn)
    : display_(display), on_turn_(std::move(on_turn)) {
  grab(true);
}

ControlWheel::~ControlWheel() { grab(false); }

void ControlWheel::grab(bool on) {
  GdkDisplay* gdk_display = gdk_x11_lookup_xdisplay(display_);
  const Window root = DefaultRootWindow(display_);
  // A refused grab raises an X error, which would end the program outside this trap.
  gdk_x11_display_error_trap_push(gdk_display);
  for (const unsigned button : kWheelButtons) {
    for (const unsigned locks : kLockVariants) {
      if (on) {
        XGrabButton(display_, button, ControlMask | locks, root, False, ButtonPressMask,
                    GrabModeAsync, GrabModeAsync, None, None);
      } else if (held_) {
        XUngrabButton(display_, button, ControlMask | locks, root);
      }
    }
  }
  XSync(display_, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (on && error == 0) {
    held_ = true;
    gdk_window_add_filter(nullptr, &on_x_event, &on_turn_);
  } else if (on) {
    // Taken by another program: let go of the variants that were granted.
    held_ = true;
    // Ungrabbing is skipped unless held_ is true, hence the line above.
    grab(false);
  } else if (held_) {
    gdk_window_remove_filter(nullptr, &on_x_event, &on_turn_);
    held_ = false;
  }
}

}  // namespace inkveil::gtk

/*
 * Gives up the X keyboard focus, but only if the toplevel or a window beneath it holds it. The
 * focused window is looked up first, then its ancestors are walked towards the root in search of
 * the toplevel.
 */
#include "platform/gtk/x11_focus.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/gtk/x11_time.h"

namespace inkveil::gtk {
namespace {

// GDK may give the focus to an input-only child of the toplevel rather than to the toplevel.
bool within(::Display* display, ::Window window, ::Window toplevel) {
  // 0 (None) and PointerRoot are focus values that name no window, so there is no tree to query.
  while (window != 0 && window != PointerRoot) {
    if (window == toplevel) return true;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (window == root) return false;
    window = parent;
  }
  return false;
}

}  // namespace

void release_keyboard_focus(GtkWidget* toplevel) {
  GdkWindow* gdk_window = gtk_widget_get_window(toplevel);
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  if (gdk_window == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  ::Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  ::Window focused = 0;
  int revert = 0;
  XGetInputFocus(xdisplay, &focused, &revert);
  // The focused window may belong to another client and vanish before it is queried; untrapped,
  // the resulting BadWindow error would end the process.
  gdk_x11_display_error_trap_push(display);
  if (!within(xdisplay, focused, GDK_WINDOW_XID(gdk_window))) {
    gdk_x11_display_error_trap_pop_ignored(display);
    return;
  }
  XSetInputFocus(xdisplay, PointerRoot, RevertToPointerRoot, x_server_time(toplevel));
  gdk_x11_display_error_trap_pop_ignored(display);
}

}  // namespace inkveil::gtk

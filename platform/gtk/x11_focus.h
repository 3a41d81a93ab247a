// Handing the keyboard back to the desktop.
#pragma once

#include <gtk/gtk.h>

namespace inkveil::gtk {

// When the toplevel holds the X keyboard focus, moves it to PointerRoot: the server then sends
// the keys to the window under the pointer, and a window manager, seeing the focus leave, hands
// it to a window of its choice (never to one that refuses focus). Does nothing otherwise.
void release_keyboard_focus(GtkWidget* toplevel);

}  // namespace inkveil::gtk

// The X server's current time, which focus requests need to be honoured.
#pragma once

#include <gtk/gtk.h>

namespace inkveil::gtk {

// Realizes the toplevel if needed; GDK_CURRENT_TIME when it is not an X11 window.
guint32 x_server_time(GtkWidget* toplevel);

}  // namespace inkveil::gtk

/*
 * Fetches a fresh server timestamp through the toplevel's GdkWindow, which does not exist until
 * the widget is realized.
 */
#include "platform/gtk/x11_time.h"

#include <gdk/gdkx.h>

namespace inkveil::gtk {

guint32 x_server_time(GtkWidget* toplevel) {
  gtk_widget_realize(toplevel);
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return GDK_CURRENT_TIME;
  return gdk_x11_get_server_time(window);
}

}  // namespace inkveil::gtk

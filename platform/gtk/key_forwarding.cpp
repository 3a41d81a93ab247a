#include "platform/gtk/key_forwarding.h"

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {
namespace {

GdkEventPtr void_key(GdkEventType type, GdkWindow* window, GdkDevice* keyboard) {
  GdkEventPtr event(gdk_event_new(type));
  // The event owns a reference to its window, released by gdk_event_free.
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_VoidSymbol;
  if (keyboard != nullptr) gdk_event_set_device(event.get(), keyboard);
  return event;
}

}  // namespace

void settle_key_forwarding(WebKitWebView* view) {
  GtkWidget* widget = GTK_WIDGET(view);
  GdkWindow* window = gtk_widget_get_window(widget);
  // GTK drops a key press for a window it does not think viewable, which would keep the mark.
  if (window == nullptr || !gdk_window_is_viewable(window)) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;
  // Press and release, so that a page that does see them sees a whole key.
  gtk_widget_event(widget, void_key(GDK_KEY_PRESS, window, keyboard).get());
  gtk_widget_event(widget, void_key(GDK_KEY_RELEASE, window, keyboard).get());
}

}  // namespace inkveil::gtk

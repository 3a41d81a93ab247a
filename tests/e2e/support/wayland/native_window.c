/* A native Wayland window for the tests (run with GDK_BACKEND=wayland): a solid colour filling
   the output with a yellow mark where it was last clicked, telling on standard output what
   reaches it:
     mapped <backend>   once shown
     press X Y          a button press, in the window's pixels
     key NAME           a key press */
#include <gtk/gtk.h>
#include <stdio.h>

struct mark {
  gboolean set;
  double x, y;
};

static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  const struct mark* mark = data;
  (void)widget;
  cairo_set_source_rgb(cr, 0.0, 0.6, 0.0);
  cairo_paint(cr);
  if (mark->set) {
    cairo_set_source_rgb(cr, 1.0, 1.0, 0.0);
    cairo_arc(cr, mark->x, mark->y, 15, 0, 2 * G_PI);
    cairo_fill(cr);
  }
  return FALSE;
}

static gboolean on_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  struct mark* mark = data;
  *mark = (struct mark){TRUE, event->x, event->y};
  gtk_widget_queue_draw(widget);
  printf("press %d %d\n", (int)event->x, (int)event->y);
  return TRUE;
}

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  (void)widget, (void)data;
  printf("key %s\n", gdk_keyval_name(event->keyval));
  return TRUE;
}

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)event, (void)data;
  printf("mapped %s\n", G_OBJECT_TYPE_NAME(gtk_widget_get_display(widget)));
  return FALSE;
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IOLBF, 0);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "native-window");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  struct mark mark = {FALSE, 0, 0};
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(on_draw), &mark);
  g_signal_connect(area, "button-press-event", G_CALLBACK(on_press), &mark);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

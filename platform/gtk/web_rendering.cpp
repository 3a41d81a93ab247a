#include "platform/gtk/web_rendering.h"

#include <cstring>

#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

constexpr char kImageKey[] = "inkveil-frame-image";

bool frames_in_shared_memory() {
  const char* value = g_getenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM");
  return value != nullptr && std::strcmp(value, "0") != 0;
}

// The view's image of the given size and scale, kept on the view between frames.
cairo_surface_t* frame_image(GtkWidget* view, int width, int height, int scale) {
  auto* image = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(view), kImageKey));
  double x_scale = 0;
  double y_scale = 0;
  if (image != nullptr) cairo_surface_get_device_scale(image, &x_scale, &y_scale);
  if (image == nullptr || cairo_image_surface_get_width(image) != width * scale ||
      cairo_image_surface_get_height(image) != height * scale || x_scale != scale) {
    image = gdk_window_create_similar_image_surface(gtk_widget_get_window(view),
                                                    CAIRO_FORMAT_ARGB32, width, height, scale);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      return nullptr;
    }
    g_object_set_data_full(G_OBJECT(view), kImageKey, image,
                           reinterpret_cast<GDestroyNotify>(&cairo_surface_destroy));
  }
  return image;
}

gboolean draw_through_image(GtkWidget* view, cairo_t* cr) {
  GdkRectangle clip;
  if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
  const int width = gtk_widget_get_allocated_width(view);
  const int height = gtk_widget_get_allocated_height(view);
  cairo_surface_t* image = frame_image(view, width, height, gtk_widget_get_scale_factor(view));
  if (image == nullptr) return FALSE;  // the view draws straight onto the window instead

  cairo_t* local = cairo_create(image);
  gdk_cairo_rectangle(local, &clip);
  cairo_clip(local);
  cairo_set_operator(local, CAIRO_OPERATOR_CLEAR);
  cairo_paint(local);
  cairo_set_operator(local, CAIRO_OPERATOR_OVER);
  GTK_WIDGET_GET_CLASS(view)->draw(view, local);
  cairo_destroy(local);

  cairo_save(cr);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  return TRUE;
}

}  // namespace

void choose_web_painting() {
  // Page content is painted by the CPU, on one thread. The GPU painter costs tens of MiB in the
  // web process, and with no GPU (a software GL stack) it is no faster; the overlay stays
  // transparent either way.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  g_setenv("WEBKIT_SKIA_CPU_PAINTING_THREADS", "1", FALSE);
}

void apply_web_painting(WebKitSettings* settings) {
  // The canvas kit redraws its 2D canvases on every pointer move while the pen is down; an
  // accelerated canvas on a software GL stack makes each of those frames several times slower.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
}

// A frame handed over in shared memory is upside down, and the view paints it onto its window
// through a flipping transform. On an X window that becomes a transformed composite in the X
// server, which takes its slow general path: at 1920x1080 about eight times the cost of a plain
// copy, and the pen waits for it on every frame. Drawn onto an image here, the flip is a cheap
// row-by-row copy in this process, and the X server only receives an untransformed image.
void paint_view_through_image(WebKitWebView* view) {
  if (!frames_in_shared_memory()) return;
  attach(view, "draw", &draw_through_image);
}

}  // namespace inkveil::gtk

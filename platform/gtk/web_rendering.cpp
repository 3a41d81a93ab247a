#include "platform/gtk/web_rendering.h"

#include <cstring>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"
#include "platform/gtk/web_features.h"

namespace inkveil::gtk {
namespace {

bool frames_in_shared_memory() {
  const char* value = g_getenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM");
  return value != nullptr && std::strcmp(value, "0") != 0;
}

// The image covers only the area being drawn and lives for one frame: a fresh one is already
// clear, and an idle overlay holds no second copy of its frame.
gboolean draw_through_image(GtkWidget* view, cairo_t* cr) {
  GdkRectangle area;
  // Nothing to paint, but the view's own handler still runs: its paint is what acknowledges a
  // new frame to the web process, which otherwise waits for a later draw.
  if (!gdk_cairo_get_clip_rectangle(cr, &area)) return FALSE;
  const int scale = gtk_widget_get_scale_factor(view);
  const CairoSurfacePtr image(gdk_window_create_similar_image_surface(
      gtk_widget_get_window(view), CAIRO_FORMAT_ARGB32, area.width, area.height, scale));
  // Without it, the view draws straight onto the window.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return FALSE;
  cairo_surface_set_device_offset(image.get(), -area.x * scale, -area.y * scale);
  {
    const CairoPtr local(cairo_create(image.get()));
    gdk_cairo_rectangle(local.get(), &area);
    cairo_clip(local.get());
    GTK_WIDGET_GET_CLASS(view)->draw(view, local.get());
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, image.get(), 0, 0);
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
  // The compositor redraws only what changed since the last frame, not the whole window. While
  // a stroke is drawn that is the stroke's box: in software GL, blending the whole transparent
  // window was most of each frame's cost. Verified on the shared-memory frame path only.
  if (frames_in_shared_memory()) {
    set_web_feature(settings, "UseDamagingInformationForCompositing", true);
  }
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

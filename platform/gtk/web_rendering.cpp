#include "platform/gtk/web_rendering.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/retained_frame.h"
#include "platform/gtk/signal_connection.h"
#include "platform/gtk/web_features.h"

namespace inkveil::gtk {
namespace {

bool frames_in_shared_memory() {
  const char* value = g_getenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM");
  return value != nullptr && std::strcmp(value, "0") != 0;
}

// The engine's damage-only frames are known to hold, outside what changed, either the page's
// pixels or nothing at all (retained_frame.h) in this series; another may keep a buffer's older
// contents there, which no picture kept here could tell from the page's.
bool damage_only_frames() {
  return frames_in_shared_memory() && webkit_get_major_version() == 2 &&
         webkit_get_minor_version() == 50;
}

PixelRows rows_of(cairo_surface_t* image) {
  return {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image)),
          static_cast<std::size_t>(cairo_image_surface_get_stride(image)) / sizeof(std::uint32_t),
          cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

// The picture of one view: each frame is taken into it, and every draw is painted from it.
class RetainedPainter {
 public:
  gboolean draw(GtkWidget* view, cairo_t* cr) {
    GdkRectangle area;
    // Nothing to paint, but the view's own handler still runs: its paint is what acknowledges a
    // new frame to the web process, which otherwise waits for a later draw.
    if (!gdk_cairo_get_clip_rectangle(cr, &area)) return FALSE;
    GdkWindow* window = gtk_widget_get_window(view);
    const int scale = gtk_widget_get_scale_factor(view);
    if (!fit(window, gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view),
             scale)) {
      return FALSE;  // the view draws straight onto the window
    }
    // The frame's pixels for the area asked for; a fresh image is clear, so what the view leaves
    // at zero is what this frame did not paint.
    const CairoSurfacePtr frame(gdk_window_create_similar_image_surface(
        window, CAIRO_FORMAT_ARGB32, area.width, area.height, scale));
    if (cairo_surface_status(frame.get()) != CAIRO_STATUS_SUCCESS) return FALSE;
    cairo_surface_set_device_offset(frame.get(), -area.x * scale, -area.y * scale);
    {
      const CairoPtr local(cairo_create(frame.get()));
      gdk_cairo_rectangle(local.get(), &area);
      cairo_clip(local.get());
      GTK_WIDGET_GET_CLASS(view)->draw(view, local.get());
    }
    cairo_surface_flush(frame.get());
    take(frame.get(), area, scale);

    cairo_save(cr);
    cairo_set_source_surface(cr, picture_.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
  }

 private:
  // A picture of the view's size; a new size starts from a clear one, as the engine then sends
  // a frame painted in full.
  bool fit(GdkWindow* window, int width, int height, int scale) {
    if (picture_ && width == width_ && height == height_ && scale == scale_) return true;
    picture_.reset(gdk_window_create_similar_image_surface(
        window, CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1), scale));
    width_ = width;
    height_ = height;
    scale_ = scale;
    if (cairo_surface_status(picture_.get()) == CAIRO_STATUS_SUCCESS) return true;
    picture_.reset();
    return false;
  }

  void take(cairo_surface_t* frame, const GdkRectangle& area, int scale) {
    PixelRows into = rows_of(picture_.get());
    const int left = area.x * scale;
    const int top = area.y * scale;
    if (left < 0 || top < 0 || left >= into.width || top >= into.height) return;
    into.pixels = into.row(top) + left;
    into.width -= left;
    into.height -= top;
    // The X server may still be reading the picture from the last draw.
    cairo_surface_flush(picture_.get());
    if (take_frame(rows_of(frame), into)) cairo_surface_mark_dirty(picture_.get());
  }

  CairoSurfacePtr picture_;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 0;
};

}  // namespace

void choose_web_painting() {
  // Page content is painted by the CPU, on one thread. The GPU painter costs tens of MiB in the
  // web process, and with no GPU (a software GL stack) it is no faster; the overlay stays
  // transparent either way.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  g_setenv("WEBKIT_SKIA_CPU_PAINTING_THREADS", "1", FALSE);
  if (frames_in_shared_memory() && !damage_only_frames()) {
    std::cerr << "inkveil: WebKitGTK " << webkit_get_major_version() << '.'
              << webkit_get_minor_version() << '.' << webkit_get_micro_version()
              << " paints whole frames, which is slower while drawing (damage-only frames are "
                 "verified with 2.50)\n";
  }
}

void apply_web_painting(WebKitSettings* settings) {
  // The canvas kit redraws its 2D canvases on every pointer move while the pen is down; an
  // accelerated canvas on a software GL stack makes each of those frames several times slower.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  // The compositor redraws only what changed since the last frame, not the whole window: while
  // a stroke is drawn that is the stroke's box, where blending the whole transparent window in
  // software GL took most of each frame (16 against 29 ms a frame). Such a frame holds nothing
  // outside what changed; the retained picture below fills the rest.
  if (damage_only_frames()) {
    set_web_feature(settings, "UseDamagingInformationForCompositing", true);
  }
}

GdkRGBA shown_page_background(GdkRGBA wanted) {
  // The retained picture tells "not painted" from "clear" by the background's floor.
  if (frames_in_shared_memory() && wanted.alpha * 255 < 1) return GdkRGBA{0, 0, 0, 1.0 / 255};
  return wanted;
}

// A frame handed over in shared memory is upside down, and the view paints it onto its window
// through a flipping transform. On an X window that becomes a transformed composite in the X
// server, which takes its slow general path: at 1920x1080 about eight times the cost of a plain
// copy, and the pen waits for it on every frame. Drawn onto an image here, the flip is a cheap
// row-by-row copy in this process, and the X server only receives an untransformed image.
void paint_view_through_image(WebKitWebView* view) {
  if (!frames_in_shared_memory()) return;
  attach(view, "draw", [painter = RetainedPainter()](GtkWidget* widget, cairo_t* cr) mutable {
    return painter.draw(widget, cr);
  });
}

}  // namespace inkveil::gtk

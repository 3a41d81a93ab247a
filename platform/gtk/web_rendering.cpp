#include "platform/gtk/web_rendering.h"

namespace inkveil::gtk {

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

}  // namespace inkveil::gtk

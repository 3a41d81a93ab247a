/*
 * Turns ordinary GTK windows into layer-shell surfaces and adjusts their keyboard use and output
 * later. A window's label and maximized flag pick its role, and the role picks its anchors. The
 * later setters do nothing for a window that was never made a layer surface, so callers need not
 * know which path is in use.
 */
#include "platform/gtk/layer_shell.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell.h>

#include <algorithm>

#include "core/product.h"
#include "core/window_labels.h"

namespace inkveil::gtk {
namespace {

constexpr int kCornerMargin = 16;

}  // namespace

bool layer_shell_in_use() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display) && gtk_layer_is_supported() != FALSE;
}

LayerRole layer_role(const platform::WindowConfig& config) {
  // The label is tested first, so a pointer highlight stays off even if its config is maximized.
  if (config.label == kCursorHighlightLabel || config.label == kCursorCircleHighlightLabel) {
    return LayerRole::off;
  }
  return config.maximized ? LayerRole::overlay : LayerRole::corner;
}

void make_layer_surface(GtkWindow* window, LayerRole role) {
  if (role == LayerRole::off) return;
  // Comes before the other layer calls, which act on a window already set up as a layer surface.
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, std::string(kProductName).c_str());
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  // Above panels and bars, never pushing them aside nor being pushed.
  gtk_layer_set_exclusive_zone(window, -1);
  // Starts without keyboard input; set_layer_keyboard grants it later.
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  if (role == LayerRole::overlay) {
    for (auto edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                      GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM}) {
      // Anchoring to opposite edges stretches the surface between them, which makes it cover the
      // output.
      gtk_layer_set_anchor(window, edge, TRUE);
    }
    return;
  }
  for (auto edge : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_RIGHT}) {
    gtk_layer_set_anchor(window, edge, TRUE);
    gtk_layer_set_margin(window, edge, kCornerMargin);
  }
}

void set_layer_keyboard(GtkWindow* window, bool exclusive) {
  if (gtk_layer_is_layer_window(window) == FALSE) return;
  gtk_layer_set_keyboard_mode(window, exclusive ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
}

void set_layer_output(GtkWindow* window, const platform::ScreenRect& area) {
  if (gtk_layer_is_layer_window(window) == FALSE) return;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* chosen = nullptr;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    // Logical origins are scaled to compare with the physical area: x 1920 at scale 2 matches
    // area.x 3840. Only the origin is compared, not the size.
    if (geometry.x * scale == area.x && geometry.y * scale == area.y) chosen = monitor;
  }
  gtk_layer_set_monitor(window, chosen);
}

}  // namespace inkveil::gtk

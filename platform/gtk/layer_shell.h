// The windows as layer-shell surfaces, where GTK runs on a Wayland compositor that offers it:
// the overlay over a whole output above every window, the toast in the output's top-right corner.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/shell.h"

namespace inkveil::gtk {

enum class LayerRole {
  overlay,  // OVERLAY layer, anchored to all edges, exclusive zone -1
  corner,   // OVERLAY layer, anchored top and right
  off,      // not shown on this path (the pointer highlights need pointer tracking)
};

// Whether GTK runs on Wayland with layer-shell offered. GTK must be initialised.
bool layer_shell_in_use();

// The role a window of this config takes as a layer surface.
LayerRole layer_role(const platform::WindowConfig& config);

// Before the window is realized.
void make_layer_surface(GtkWindow* window, LayerRole role);

// Exclusive keys while drawing; none in pass-through (clicks and keys go to the windows below).
void set_layer_keyboard(GtkWindow* window, bool exclusive);

// Puts the surface on the output whose area (physical pixels) this is; leaves the choice to the
// compositor when no output matches.
void set_layer_output(GtkWindow* window, const platform::ScreenRect& area);

}  // namespace inkveil::gtk

// How the web views paint: chosen once, before the first web process starts.
#pragma once

#include <webkit2/webkit2.h>

namespace inkveil::gtk {

// Sets the engine's painting environment for the web processes to come; a value the user
// already set wins.
void choose_web_painting();

// The view settings that go with it.
void apply_web_painting(WebKitSettings* settings);

// Makes the view draw each frame onto an image in this process first, then copy that image to
// its window, while frames arrive in shared memory (see the definition for why).
void paint_view_through_image(WebKitWebView* view);

}  // namespace inkveil::gtk

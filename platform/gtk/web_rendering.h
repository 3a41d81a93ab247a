// How the web views paint: chosen once, before the first web process starts.
#pragma once

#include <webkit2/webkit2.h>

namespace inkveil::gtk {

// Sets the engine's painting environment for the web processes to come; a value the user
// already set wins.
void choose_web_painting();

// The view settings that go with it.
void apply_web_painting(WebKitSettings* settings);

// The background colour to give a view for the colour wanted: a clear one becomes the nearly clear
// floor the retained picture needs (retained_frame.h).
GdkRGBA shown_page_background(GdkRGBA wanted);

// Makes the view draw each frame onto an image in this process first, take it into a retained
// picture of the whole view and paint the window from that, while frames arrive in shared memory
// (see the definition for why).
void paint_view_through_image(WebKitWebView* view);

}  // namespace inkveil::gtk

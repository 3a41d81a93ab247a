// How the web views paint: chosen once, before the first web process starts.
#pragma once

#include <webkit2/webkit2.h>

namespace inkveil::gtk {

// Sets the engine's painting environment for the web processes to come; a value the user
// already set wins.
void choose_web_painting();

// The view settings that go with it.
void apply_web_painting(WebKitSettings* settings);

}  // namespace inkveil::gtk

// Web engine features switched on or off by name for every view, for measuring rendering
// levers without a rebuild (INKVEIL_WEB_FEATURES="Name=0,Other=1").
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace inkveil::gtk {

// Applies each "Name=0|1" of the comma-separated list; a name the engine does not know or a
// malformed entry is reported on standard error and skipped.
void apply_web_feature_overrides(WebKitSettings* settings, std::string_view list);

// Switches one feature on or off; false when the engine does not know it.
bool set_web_feature(WebKitSettings* settings, std::string_view name, bool enabled);

}  // namespace inkveil::gtk

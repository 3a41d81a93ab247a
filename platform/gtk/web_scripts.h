// How the web processes run scripts: chosen once, before the first web process starts.
#pragma once

namespace inkveil::gtk {

// Sets the script engine's environment for the web processes to come; a value the user already
// set wins.
void choose_web_script_tiers();

}  // namespace inkveil::gtk

// Stand-ins for desktop services that the app tests need and Xvfb lacks. Each runs until killed
// and reports on standard output, one JSON object a line; the first line says it is ready.
#pragma once

#include <string>

namespace inkveil::test_helper {

// Owns org.kde.StatusNotifierWatcher on the session bus, with a host registered, and prints
// {"bus": …, "path": …} for every item that registers.
int run_tray_watcher();

// Owns org.freedesktop.Notifications and never answers a call, as a hung daemon would; prints
// {"notify": n} as calls arrive.
int run_silent_notifications();

// Grabs the key combination (e.g. "control+shift+d") on the X root window, as another
// application holding it would.
int run_key_grab(const std::string& combination);

// Prints one JSON line, flushed at once so that the test sees it.
void report(const std::string& json_line);

}  // namespace inkveil::test_helper

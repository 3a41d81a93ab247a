// Stand-ins for desktop services that the app tests need and Xvfb lacks, input the benchmarks
// need, and a fast read of the screen. The services run until killed and report on standard
// output, one JSON object a line; the first line says it is ready.
#pragma once

#include <string>

namespace inkveil::test_helper {

// Owns org.kde.StatusNotifierWatcher on the session bus, with a host registered, and prints
// {"bus": …, "path": …} for every item that registers.
int run_tray_watcher();

// Owns org.freedesktop.Notifications and never answers a call, as a hung daemon would; prints
// {"notify": n} as calls arrive. Given a server name, it answers GetServerInformation with it,
// so that the app places its windows for that server's bubbles.
int run_silent_notifications(const std::string& server_name);

// Grabs the key combination (e.g. "control+shift+d") on the X root window, as another
// application holding it would.
int run_key_grab(const std::string& combination);

// Moves the pointer `moves` times by dx pixels, one XTest relative motion every interval_ms, and
// prints how long the window took to follow each step: {"median_ms", "p95_ms", "max_ms", "lost",
// "moves", "window_moves"}. The window must be centred on the pointer when it starts.
int run_follow_latency(const char* window, const char* moves, const char* interval_ms,
                       const char* dx);

// Writes the root window's pixels in the rectangle to standard output: RGB bytes, row by row.
int run_screen_pixels(const char* x, const char* y, const char* width, const char* height);

// Moves the pointer `moves` times by dx pixels (back and forth), one XTest relative motion every
// interval_ms, and prints how often the screen was painted meanwhile: {"median_ms", "p95_ms",
// "frames", "seconds"} between frames.
int run_screen_frames(const char* moves, const char* interval_ms, const char* dx);

// A window at (x, y) of this size painted "RRGGBB" or "checker<N>" (N-pixel squares), focused;
// prints {"ready", "window"}, then {"click", "button", "x", "y"} and {"key", "keycode"} as they
// come.
int run_pattern_window(const std::string& pattern, const char* x, const char* y, const char* width,
                       const char* height);

// Prints one JSON line, flushed at once so that the test sees it.
void report(const std::string& json_line);

}  // namespace inkveil::test_helper

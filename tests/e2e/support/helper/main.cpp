// inkveil-test-helper tray-watcher | silent-notifications [server-name] | grab-key <combination>
//   | follow-latency <window-xid> <moves> <interval-ms> <dx>
//   | screen-pixels <x> <y> <width> <height> | pattern-window <RRGGBB|checkerN> <x> <y> <w> <h>
//   | screen-frames <moves> <interval-ms> <dx>
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {

// The flush matters because stdout is fully buffered on a pipe: a service sitting in its loop
// would otherwise leave the ready line unseen.
void report(const std::string& json_line) {
  std::fputs((json_line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace inkveil::test_helper

int main(int argc, char** argv) {
  using namespace inkveil::test_helper;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "tray-watcher") return run_tray_watcher();
  // The server name is optional; without it an empty string is passed, since std::string cannot be
  // built from a null pointer.
  if (command == "silent-notifications") return run_silent_notifications(argc > 2 ? argv[2] : "");
  if (command == "grab-key" && argc > 2) return run_key_grab(argv[2]);
  // argc counts the program and the command too, so four values need argc of at least 6. With
  // fewer, no branch matches and the usage text follows; extra arguments are ignored.
  if (command == "follow-latency" && argc > 5) {
    return run_follow_latency(argv[2], argv[3], argv[4], argv[5]);
  }
  if (command == "screen-pixels" && argc > 5) {
    return run_screen_pixels(argv[2], argv[3], argv[4], argv[5]);
  }
  if (command == "screen-frames" && argc > 4) return run_screen_frames(argv[2], argv[3], argv[4]);
  if (command == "pattern-window" && argc > 6) {
    return run_pattern_window(argv[2], argv[3], argv[4], argv[5], argv[6]);
  }
  std::cerr << "usage: " << argv[0]
            << " tray-watcher | silent-notifications [server-name] | grab-key <combination>\n"
               "  | follow-latency <window-xid> <moves> <interval-ms> <dx>\n"
               "  | screen-pixels <x> <y> <width> <height>\n"
               "  | pattern-window <RRGGBB|checkerN> <x> <y> <width> <height>\n"
               "  | screen-frames <moves> <interval-ms> <dx>\n";
  // 2 marks a bad command line, as in run_key_grab and run_follow_latency, where 1 means the
  // display or something on it failed.
  return 2;
}

// Holds a key combination as another X client, so that the app's own grab of it is refused.
#include <X11/Xlib.h>

#include <iostream>
#include <sstream>
#include <string>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

// "control+shift+d" → modifiers and key name.
bool parse(const std::string& combination, unsigned& modifiers, std::string& key) {
  std::istringstream parts(combination);
  std::string part;
  while (std::getline(parts, part, '+')) {
    if (part == "control" || part == "ctrl") {
      modifiers |= ControlMask;
    } else if (part == "shift") {
      modifiers |= ShiftMask;
    } else if (part == "alt") {
      modifiers |= Mod1Mask;
    } else {
      key = part;
    }
  }
  return !key.empty();
}

}  // namespace

int run_key_grab(const std::string& combination) {
  unsigned modifiers = 0;
  std::string key;
  if (!parse(combination, modifiers, key)) {
    std::cerr << "not a key combination: " << combination << '\n';
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::cerr << "cannot open the display\n";
    return 1;
  }
  const KeyCode keycode = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
  if (keycode == 0) {
    std::cerr << "no key " << key << '\n';
    return 1;
  }
  // A refused grab reaches Xlib's default error handler, which reports it and exits.
  XGrabKey(display, keycode, modifiers, DefaultRootWindow(display), True, GrabModeAsync,
           GrabModeAsync);
  XSync(display, False);
  report(R"({"ready": true})");
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

}  // namespace inkveil::test_helper

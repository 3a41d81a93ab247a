// A plain X window painted with a known pattern that counts the clicks and keys it gets: what
// the app's pointer modes are drawn over, and what must keep getting the input.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

// Any pattern that doesn't start with "checker" becomes one solid colour. Squares that run past
// the right or bottom edge are cut off by the X server.
void paint(Display* display, Window window, GC gc, const std::string& pattern, int width,
           int height) {
  if (pattern.starts_with("checker")) {
    // "checker<N>": N-pixel black and white squares, the first black at the top-left.
    const int cell = std::max(1, std::atoi(pattern.c_str() + 7));
    // cell is at least 1, so both loops advance even when no number follows "checker". With
    // "checker8", the square at x=8, y=0 gives 1+0, odd, so white, and the one at x=8, y=8 gives
    // 1+1, even, so black.
    for (int y = 0; y < height; y += cell) {
      for (int x = 0; x < width; x += cell) {
        const bool black = ((x / cell) + (y / cell)) % 2 == 0;
        XSetForeground(display, gc, black ? 0x000000 : 0xffffff);
        XFillRectangle(display, window, gc, x, y, cell, cell);
      }
    }
    return;
  }
  // The text is read as hexadecimal without a leading "#": "ff8000" gives the pixel value
  // 0xff8000.
  XSetForeground(display, gc, std::strtoul(pattern.c_str(), nullptr, 16));
  XFillRectangle(display, window, gc, 0, 0, width, height);
}

}  // namespace

int run_pattern_window(const std::string& pattern, const char* x, const char* y, const char* width,
                       const char* height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int w = std::atoi(width);
  const int h = std::atoi(height);
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from placing, decorating or focusing the window, so
  // it stays at the given coordinates and has to take the focus itself below.
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | KeyPressMask;
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), std::atoi(x), std::atoi(y),
                    static_cast<unsigned>(w), static_cast<unsigned>(h), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  int clicks = 0;
  int keys = 0;
  bool ready = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    // Expose events come in a series with count falling to 0. Each paint covers the whole window,
    // so only the last of a series needs one.
    if (event.type == Expose && event.xexpose.count == 0) {
      paint(display, window, gc, pattern, w, h);
      XSync(display, False);
      if (!ready) {
        // X refuses the focus to a window that isn't viewable, so this waits for the first Expose.
        // The sync before the report means the window is painted and the focus request handled by
        // the time a test reads "ready".
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        report("{\"ready\":true,\"window\":" + std::to_string(window) + "}");
        ready = true;
      }
    } else if (event.type == ButtonPress) {
      // One count covers every button, and the position is relative to the root window, not to
      // this one.
      report("{\"click\":" + std::to_string(++clicks) +
             ",\"button\":" + std::to_string(event.xbutton.button) +
             ",\"x\":" + std::to_string(event.xbutton.x_root) +
             ",\"y\":" + std::to_string(event.xbutton.y_root) + "}");
    } else if (event.type == KeyPress) {
      report("{\"key\":" + std::to_string(++keys) +
             ",\"keycode\":" + std::to_string(event.xkey.keycode) + "}");
    }
  }
}

}  // namespace inkveil::test_helper

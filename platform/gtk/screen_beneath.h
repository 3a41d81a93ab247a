// What the screen shows beneath one of our own windows, read through the X server: the windows
// below it composed in their stacking order from their off-screen pixmaps, so the window itself
// (and anything above it) never shows up in the picture.
#pragma once

#include <cairo.h>

#include <expected>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/shell.h"

typedef struct _XDisplay Display;

namespace inkveil::gtk {

class ScreenBeneath {
 public:
  // Keeps every top-level window's pixels off screen (automatic redirection, which the server
  // composes itself; a compositing manager's own redirection stays as it is) until destroyed.
  static std::expected<std::unique_ptr<ScreenBeneath>, std::string> create(Display* display);
  // Use create(): it checks the extensions and sets up the redirection.
  explicit ScreenBeneath(Display* display) : display_(display) {}
  ~ScreenBeneath();
  ScreenBeneath(const ScreenBeneath&) = delete;
  ScreenBeneath& operator=(const ScreenBeneath&) = delete;

  // The area (root coordinates) as it is beneath window `above`: opaque, black where no window
  // covers it.
  std::expected<CairoSurfacePtr, std::string> read(unsigned long above,
                                                   const platform::ScreenRect& area);

 private:
  Display* display_;
};

}  // namespace inkveil::gtk

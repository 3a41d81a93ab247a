/*
 * Builds the picture on the X server and fetches it once at the end. create redirects the root's
 * children, which gives read an off-screen pixmap to name for each window; the destructor
 * withdraws that redirection. read blackens a 32-bit canvas, lays the overlapping part of each
 * viewable lower window on it and copies the result into a cairo surface that the caller owns.
 */
#include "platform/gtk/screen_beneath.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace inkveil::gtk {
namespace {

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// XDestroyImage frees the pixel data along with the structure; XFree would leave the pixels
// behind.
struct ImageDestroy {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Errors of windows that went away between the listing and the read are expected; they are
// trapped and the window is left out.
class ErrorTrap {
 public:
  // The trap belongs to GDK's display object, so display has to be a connection GDK opened.
  explicit ErrorTrap(Display* display) : display_(gdk_x11_lookup_xdisplay(display)) {
    gdk_x11_display_error_trap_push(display_);
  }
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
};

}  // namespace

std::expected<std::unique_ptr<ScreenBeneath>, std::string> ScreenBeneath::create(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 2;
  // Naming a window's pixmap came with Composite 0.2: a server at 0.4 or 1.0 passes, one at 0.1 is
  // turned down.
  if (!XCompositeQueryExtension(display, &event_base, &error_base) ||
      !XCompositeQueryVersion(display, &major, &minor) || (major == 0 && minor < 2)) {
    return std::unexpected(std::string("the X server has no Composite extension 0.2"));
  }
  if (!XRenderQueryExtension(display, &event_base, &error_base)) {
    return std::unexpected(std::string("the X server has no Render extension"));
  }
  GdkDisplay* gdk_display = gdk_x11_lookup_xdisplay(display);
  gdk_x11_display_error_trap_push(gdk_display);
  XCompositeRedirectSubwindows(display, DefaultRootWindow(display), CompositeRedirectAutomatic);
  // This pop waits for the server, so a refusal is known before an object exists whose destructor
  // would undo the redirection.
  if (const int error = gdk_x11_display_error_trap_pop(gdk_display); error != 0) {
    return std::unexpected("the X server refused to keep windows off screen (error " +
                           std::to_string(error) + ")");
  }
  return std::make_unique<ScreenBeneath>(display);
}

ScreenBeneath::~ScreenBeneath() {
  const ErrorTrap trap(display_);
  XCompositeUnredirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectAutomatic);
}

std::expected<CairoSurfacePtr, std::string> ScreenBeneath::read(unsigned long above,
                                                                const platform::ScreenRect& area) {
  // A negative size would wrap to a huge unsigned value below, and X allows no pixmap of size
  // zero.
  if (area.width <= 0 || area.height <= 0) return std::unexpected(std::string("empty area"));
  const Window root = DefaultRootWindow(display_);
  XRenderPictFormat* argb = XRenderFindStandardFormat(display_, PictStandardARGB32);
  if (argb == nullptr) return std::unexpected(std::string("no 32-bit picture format"));
  const auto width = static_cast<unsigned>(area.width);
  const auto height = static_cast<unsigned>(area.height);
  const Pixmap canvas = XCreatePixmap(display_, root, width, height, 32);
  const Picture target = XRenderCreatePicture(display_, canvas, argb, 0, nullptr);
  const XRenderColor black{0, 0, 0, 0xffff};
  XRenderFillRectangle(display_, PictOpSrc, target, &black, 0, 0, width, height);

  Window root_back = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display_, root, &root_back, &parent, &children, &count);
  const std::unique_ptr<Window, XFreeDeleter> owned(children);
  {
    const ErrorTrap trap(display_);
    // Bottom to top, up to the window the picture is for.
    for (unsigned i = 0; i < count && children[i] != above; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
      // Unmapped windows have no pixmap to name, and input-only windows have no pixels.
      if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
      const int left = attributes.x + attributes.border_width;
      const int top = attributes.y + attributes.border_width;
      // The overlap in root coordinates; edges that merely touch give none. With the area at x
      // 100, 200 wide, and a borderless window at 250, 300 wide, x0 is 250 and x1 is 300: 50
      // columns go from window column 0 to canvas column 150.
      const int x0 = std::max(area.x, left);
      const int y0 = std::max(area.y, top);
      const int x1 = std::min(area.x + area.width, left + attributes.width);
      const int y1 = std::min(area.y + area.height, top + attributes.height);
      if (x0 >= x1 || y0 >= y1) continue;
      XRenderPictFormat* format = XRenderFindVisualFormat(display_, attributes.visual);
      if (format == nullptr) continue;
      // Each call creates a new name, freed in the same pass. If the window has just gone, the
      // error arrives later from the server and the trap swallows it.
      const Pixmap pixels = XCompositeNameWindowPixmap(display_, children[i]);
      XRenderPictureAttributes picture_attributes{};
      picture_attributes.subwindow_mode = IncludeInferiors;
      const Picture source =
          XRenderCreatePicture(display_, pixels, format, CPSubwindowMode, &picture_attributes);
      // Blending over the opaque canvas keeps it opaque; a format without alpha is simply copied.
      const bool translucent = format->type == PictTypeDirect && format->direct.alphaMask != 0;
      XRenderComposite(display_, translucent ? PictOpOver : PictOpSrc, source, None, target,
                       x0 - left, y0 - top, 0, 0, x0 - area.x, y0 - area.y,
                       static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
      XRenderFreePicture(display_, source);
      XFreePixmap(display_, pixels);
    }
    // Waits until the server has handled every request of the loop, while the trap still stands.
    XSync(display_, False);
  }
  std::unique_ptr<XImage, ImageDestroy> image(
      XGetImage(display_, canvas, 0, 0, width, height, AllPlanes, ZPixmap));
  XRenderFreePicture(display_, target);
  XFreePixmap(display_, canvas);
  // The row copy below relies on four bytes a pixel.
  if (!image || image->bits_per_pixel != 32) {
    return std::unexpected(std::string("the X server did not hand the picture back"));
  }
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height));
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // A 32-bit ZPixmap in the client's byte order is cairo's ARGB32 (opaque, so premultiplied).
  for (int row = 0; row < area.height; ++row) {
    // Copied row by row because the two strides may differ: a row of 100 pixels is 400 bytes,
    // whatever padding follows.
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride,
                image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line,
                static_cast<std::size_t>(area.width) * 4);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace inkveil::gtk

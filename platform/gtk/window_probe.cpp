/*
 * Describes a shell window as JSON in two passes: GTK's view first, then the X server's answers
 * written over the same keys. describe_window fills in the whole object, with placeholders where
 * only the server can tell, and add_x_state overwrites entries once there is an X11 window to ask.
 * Nothing here changes the window.
 */
#include "platform/gtk/window_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <memory>

namespace inkveil::gtk {
namespace {

// Xlib allocates its replies, so they must go back through XFree, not delete. unique_ptr skips the
// deleter for null.
struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

nlohmann::json rgba_json(platform::Rgba colour) {
  return nlohmann::json::array({colour.r, colour.g, colour.b, colour.a});
}

// GDK's channels run from 0 to 1; adding 0.5 before the cast rounds to nearest, so 0.5 becomes
// 128.
nlohmann::json rgba_json(const GdkRGBA& colour) {
  auto channel = [](double value) { return static_cast<int>(value * 255.0 + 0.5); };
  return nlohmann::json::array(
      {channel(colour.red), channel(colour.green), channel(colour.blue), channel(colour.alpha)});
}

bool has_net_wm_state(Display* display, Window xid, const char* state_name) {
  const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom wanted = XInternAtom(display, state_name, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  // The length counts 32-bit units, so up to 64 atoms are read. A property that is not set still
  // returns Success, with type None, which the type check below turns away.
  if (XGetWindowProperty(display, xid, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &remaining, &raw) != Success) {
    return false;
  }
  const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (type != XA_ATOM || format != 32 || !data) return false;
  // Xlib delivers format 32 data as an array of longs, 8 bytes each on 64-bit Linux, so the
  // elements must be read as Atom and not as uint32_t.
  const auto* atoms = reinterpret_cast<const Atom*>(data.get());
  for (unsigned long i = 0; i < count; ++i) {
    if (atoms[i] == wanted) return true;
  }
  return false;
}

bool input_shape_empty(Display* display, Window xid) {
  int count = 0;
  int ordering = 0;
  const std::unique_ptr<XRectangle, XFreeDeleter> rectangles(
      XShapeGetRectangles(display, xid, ShapeInput, &count, &ordering));
  return count == 0;
}

void add_x_state(nlohmann::json& state, GdkWindow* gdk_window) {
  Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
  const Window xid = gdk_x11_window_get_xid(gdk_window);
  XWindowAttributes attributes{};
  // Zero means failure; GTK's values then stay as they are.
  if (XGetWindowAttributes(display, xid, &attributes) == 0) return;
  int x = 0;
  int y = 0;
  Window child = None;
  // The x and y in attributes are relative to the parent, which may be a window manager's frame;
  // translating the window's origin to the root gives its desktop position.
  XTranslateCoordinates(display, xid, attributes.root, 0, 0, &x, &y, &child);
  state["xid"] = static_cast<std::uint64_t>(xid);
  // IsViewable also needs every ancestor mapped, so a window inside an unmapped frame counts as
  // not mapped.
  state["mapped"] = attributes.map_state == IsViewable;
  state["x"] = x;
  state["y"] = y;
  state["width"] = attributes.width;
  state["height"] = attributes.height;
  state["popup"] = attributes.override_redirect != False;
  state["input_shape_empty"] = input_shape_empty(display, xid);
  const bool above_flag = (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ABOVE) != 0;
  state["keep_above"] = above_flag || has_net_wm_state(display, xid, "_NET_WM_STATE_ABOVE");
}

}  // namespace

nlohmann::json describe_window(const ShellWindow* window) {
  if (window == nullptr || !window->alive()) return {{"exists", false}};
  GtkWindow* gtk_window = window->gtk_window();
  GtkWidget* widget = GTK_WIDGET(gtk_window);
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // GTK counts logical pixels, the X server physical ones: at scale 2 a width of 400 here becomes
  // 800 in add_x_state.
  gtk_window_get_position(gtk_window, &x, &y);
  gtk_window_get_size(gtk_window, &width, &height);
  GdkRGBA page{};
  webkit_web_view_get_background_color(window->web_view(), &page);
  const char* role = gtk_window_get_role(gtk_window);

  nlohmann::json state = {
      {"exists", true},
      {"visible", gtk_widget_get_visible(widget) != FALSE},
      {"mapped", false},
      {"x", x},
      {"y", y},
      {"width", width},
      {"height", height},
      {"keep_above", window->config().keep_above},
      {"decorated", gtk_window_get_decorated(gtk_window) != FALSE},
      {"popup", gtk_window_get_window_type(gtk_window) == GTK_WINDOW_POPUP},
      {"focused", gtk_window_has_toplevel_focus(gtk_window) != FALSE},
      {"input_shape_empty", false},
      {"window_background", rgba_json(window->window_background())},
      {"page_background", rgba_json(page)},
      {"xid", nullptr},
      {"role", role != nullptr ? role : ""},
  };
  // Once the window exists on the X server, its own answers replace GTK's intentions.
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) add_x_state(state, gdk_window);
  return state;
}

}  // namespace inkveil::gtk

/*
 * Draws the laser dot, spotlight, magnifier and badge in a see-through popup window that covers
 * one monitor and lets input pass. create checks for X11 and a compositor and builds the window.
 * paint stores the new picture, reads the screen for the magnifier and marks what changed; GTK
 * calls draw later, which paints from the stored picture alone. Pictures are in physical root
 * coordinates, and placed_ is the origin that damage and draw subtract to reach window
 * coordinates. hide clears the stored state, so the next paint starts afresh.
 */
#include "platform/gtk/pointer_surface.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace inkveil::gtk {
namespace {

using platform::PointerPaintKind;
using platform::PointerPicture;
using platform::ScreenRect;

constexpr int kBadgeWidth = 280;
constexpr int kBadgeHeight = 44;
constexpr int kLensRim = 3;

// The smallest rectangle around both. An empty one is skipped, or its 0,0 origin would stretch the
// result to the screen's corner. {10,10,20,20} and {25,5,10,10} give {10,5,25,25}.
ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// A square around a circle, rounded outwards with two pixels to spare for the soft edge: radius
// 8.8 gives r = 11 and a side of 22.
ScreenRect around(platform::Point at, double radius) {
  const int r = static_cast<int>(std::ceil(radius)) + 2;
  return {at.x - r, at.y - r, 2 * r, 2 * r};
}

ScreenRect badge_area(const PointerPicture& picture) {
  if (picture.badge.empty()) return {};
  const auto& m = picture.monitor;
  // Centred near the top: on a 1920x1080 monitor at 0,0 the badge starts at 820,90.
  return {m.x + (m.width - kBadgeWidth) / 2, m.y + m.height / 12, kBadgeWidth, kBadgeHeight};
}

// Where the picture has anything but clear pixels, in root coordinates. The spotlight dims the
// whole monitor, so only its circle changes from one picture to the next.
ScreenRect painted_area(const PointerPicture& picture) {
  ScreenRect area = badge_area(picture);
  switch (picture.kind) {
    case PointerPaintKind::none:
      break;
    case PointerPaintKind::laser:
      // The factor 2.2 must match the glow's outer radius in paint_laser, or old glow would stay
      // on screen when the dot moves.
      area = unite(area, around(picture.pointer, picture.dot_radius * 2.2));
      for (const auto& dot : picture.trail) area = unite(area, around(dot.at, dot.radius + 1));
      break;
    case PointerPaintKind::spotlight:
      area =
          unite(area, around(picture.pointer, picture.spotlight_radius + picture.spotlight_edge));
      break;
    case PointerPaintKind::magnifier:
      // The rim lies outside the lens radius, so its full width is added.
      area = unite(area, around(picture.pointer, picture.lens_radius + kLensRim + 1));
      break;
  }
  return area;
}

void paint_laser(cairo_t* cr, const PointerPicture& picture) {
  const double r = picture.laser.r / 255.0;
  const double g = picture.laser.g / 255.0;
  const double b = picture.laser.b / 255.0;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Each segment takes the alpha and width of its later point. Starting at 1 means that a trail of
  // one point, or none, draws no line.
  for (std::size_t i = 1; i < picture.trail.size(); ++i) {
    const auto& from = picture.trail[i - 1];
    const auto& to = picture.trail[i];
    cairo_set_source_rgba(cr, r, g, b, to.alpha);
    cairo_set_line_width(cr, 2 * to.radius);
    cairo_move_to(cr, from.at.x, from.at.y);
    cairo_line_to(cr, to.at.x, to.at.y);
    cairo_stroke(cr);
  }
  const double x = picture.pointer.x;
  const double y = picture.pointer.y;
  const double radius = picture.dot_radius;
  // A glow around a solid dot with a light core: bright on dark and light backgrounds alike.
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, radius, x, y, radius * 2.2);
  cairo_pattern_add_color_stop_rgba(glow, 0, r, g, b, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, x, y, radius * 2.2, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_set_source_rgba(cr, r, g, b, 1);
  cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_arc(cr, x, y, radius * 0.4, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void paint_spotlight(cairo_t* cr, const PointerPicture& picture) {
  const double x = picture.pointer.x;
  const double y = picture.pointer.y;
  const double inner = picture.spotlight_radius;
  const double outer = inner + picture.spotlight_edge;
  cairo_pattern_t* shade = cairo_pattern_create_radial(x, y, inner, x, y, outer);
  // A smooth step from clear to the dim across the edge.
  constexpr int kStops = 8;
  for (int i = 0; i <= kStops; ++i) {
    const double t = static_cast<double>(i) / kStops;
    // The factor t * t * (3 - 2 * t) is flat at both ends, so neither circle shows as a hard line.
    // With dim 0.6, t = 0.5 gives 0.3 and t = 1 gives the full 0.6.
    cairo_pattern_add_color_stop_rgba(shade, t, 0, 0, 0, picture.dim * t * t * (3 - 2 * t));
  }
  // Padding carries the last stop's dim out over the rest of the monitor and the clear first stop
  // in to the centre.
  cairo_pattern_set_extend(shade, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
}

void paint_badge(cairo_t* cr, const PointerPicture& picture) {
  const auto area = badge_area(picture);
  if (area.width <= 0) return;
  const double radius = kBadgeHeight / 2.0;
  cairo_new_sub_path(cr);
  // Two half circles make the ends; cairo joins them along the bottom, and closing the path adds
  // the top edge.
  cairo_arc(cr, area.x + area.width - radius, area.y + radius, radius, -std::numbers::pi / 2,
            std::numbers::pi / 2);
  cairo_arc(cr, area.x + radius, area.y + radius, radius, std::numbers::pi / 2,
            3 * std::numbers::pi / 2);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.85);
  cairo_fill(cr);
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, picture.badge.c_str(), &extents);
  // Centres the inked box of the text, not its origin, hence the bearings. With a text height of
  // 14 and a y bearing of -14, the baseline falls 15 + 14 = 29 pixels below the badge's top.
  cairo_move_to(cr, area.x + (area.width - extents.width) / 2 - extents.x_bearing,
                area.y + (area.height - extents.height) / 2 - extents.y_bearing);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_show_text(cr, picture.badge.c_str());
}

}  // namespace

platform::Result<std::unique_ptr<PointerSurface>> PointerSurface::create(
    std::function<void(int)> on_wheel) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    return platform::fail("the pointer modes need X11 for now (not available on Wayland)");
  }
  GdkScreen* screen = gdk_display_get_default_screen(display);
  GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
  // Without an alpha visual and a compositor the clear pixels would hide the screen instead of
  // showing it.
  if (visual == nullptr || !gdk_screen_is_composited(screen)) {
    return platform::fail("the pointer modes need a compositing manager (none is running)");
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), FALSE);
  gtk_window_set_title(GTK_WINDOW(window), "pointer mode");
  // The visual has to be set before this point, and the input shape below needs the GdkWindow that
  // realizing creates.
  gtk_widget_realize(window);
  // No click, wheel turn or key ever lands on it.
  const CairoRegionPtr empty(cairo_region_create());
  gdk_window_input_shape_combine_region(gtk_widget_get_window(window), empty.get(), 0, 0);
  // The surface owns the window from here on and destroys it in its destructor.
  return std::make_unique<PointerSurface>(window, std::move(on_wheel));
}

PointerSurface::PointerSurface(GtkWidget* window, std::function<void(int)> on_wheel)
    : window_(window) {
  signals_.push_back(
      connect(window_, "draw", [this](GtkWidget*, cairo_t* cr) -> gboolean { return draw(cr); }));
  wheel_ = std::make_unique<ControlWheel>(GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_)),
                                          std::move(on_wheel));
}

PointerSurface::~PointerSurface() {
  wheel_.reset();
  beneath_.reset();
  // Disconnected before the window is destroyed, so no draw can reach a surface that is being
  // taken apart.
  signals_.clear();
  gtk_widget_destroy(window_);
}

void PointerSurface::place(const ScreenRect& monitor) {
  if (shown_ && monitor == placed_) return;
  // GTK measures in logical units: a 3840x2160 monitor at scale 2 becomes a 1920x1080 window.
  const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
  gtk_window_move(GTK_WINDOW(window_), monitor.x / scale, monitor.y / scale);
  gtk_window_resize(GTK_WINDOW(window_), monitor.width / scale, monitor.height / scale);
  gdk_window_move_resize(gtk_widget_get_window(window_), monitor.x / scale, monitor.y / scale,
                         monitor.width / scale, monitor.height / scale);
  // Must be up to date before the next draw, which subtracts this origin.
  placed_ = monitor;
  if (!shown_) {
    gtk_widget_show(window_);
    shown_ = true;
  }
  // Above the overlay and anything mapped since.
  gdk_window_raise(gtk_widget_get_window(window_));
  gtk_widget_queue_draw(window_);
}

void PointerSurface::damage(const ScreenRect& area) {
  if (area.width <= 0 || area.height <= 0) return;
  const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
  // The 2 makes up for the divisions rounding down. At scale 2, an offset of 5 and width of 7
  // become 2 and 5, which covers physical pixels 4 to 14 and so the wanted 5 to 12.
  gtk_widget_queue_draw_area(window_, (area.x - placed_.x) / scale, (area.y - placed_.y) / scale,
                             area.width / scale + 2, area.height / scale + 2);
}

namespace {

bool same_pixels(cairo_surface_t* a, cairo_surface_t* b) {
  // A missing image equals nothing, so the first read after a reset counts as a change.
  if (a == nullptr || b == nullptr) return false;
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  if (height != cairo_image_surface_get_height(b) || stride != cairo_image_surface_get_stride(b) ||
      cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b)) {
    return false;
  }
  return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<std::size_t>(height) * static_cast<std::size_t>(stride)) == 0;
}

}  // namespace

// Refreshes the lens image and tells whether it has to be repainted. A failed read also returns
// true, with lens_ empty, so that a stale image gives way to the bare rim.
bool PointerSurface::read_lens(const PointerPicture& picture) {
  auto* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_));
  if (!beneath_) {
    auto made = ScreenBeneath::create(display);
    if (!made) {
      lens_.reset();
      return true;
    }
    beneath_ = std::move(*made);
  }
  lens_area_ = picture.lens_source;
  auto read = beneath_->read(gdk_x11_window_get_xid(gtk_widget_get_window(window_)), lens_area_);
  if (!read) {
    lens_.reset();
    return true;
  }
  // Compared before the new image replaces the old one.
  const bool changed = !same_pixels(read->get(), lens_.get());
  lens_ = std::move(*read);
  return changed;
}

std::expected<void, std::string> PointerSurface::paint(const PointerPicture& picture) {
  // These changes affect pixels outside painted_area, such as the dimmed surroundings of the
  // spotlight, so they need the whole window redrawn.
  const bool whole = !shown_ || picture.monitor != placed_ || picture.kind != picture_.kind ||
                     picture.dim != picture_.dim;
  // Taken before picture_ is replaced: the old marks have to be erased as well as the new ones
  // drawn.
  const auto before = painted_area(picture_);
  // read_lens stands first in the condition so that it runs for every magnifier picture, even when
  // a full repaint is already certain.
  if (picture.kind == PointerPaintKind::magnifier) {
    // A resting lens over an unchanged screen costs a read, never a repaint.
    if (!read_lens(picture) && !whole && picture == picture_) return {};
  } else {
    beneath_.reset();
    lens_.reset();
  }
  picture_ = picture;
  if (whole) {
    place(picture.monitor);
    // Needed besides place, which returns early when only the kind or the dim has changed.
    gtk_widget_queue_draw(window_);
  } else {
    // The overlay or another window may have been mapped above since; nothing moves when the
    // surface is on top already.
    gdk_window_raise(gtk_widget_get_window(window_));
    damage(before);
    damage(painted_area(picture_));
  }
  return {};
}

void PointerSurface::hide() {
  gtk_widget_hide(window_);
  // Makes the next paint a whole one, which places and shows the window again.
  shown_ = false;
  beneath_.reset();
  lens_.reset();
  picture_ = {};
}

gboolean PointerSurface::draw(cairo_t* cr) {
  cairo_save(cr);
  // Writes the clear colour over the old pixels; blending a fully transparent colour would leave
  // them as they were.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
  // The picture is in physical root coordinates.
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  // On a monitor starting at x = 1920, a pointer at 2000 lands 80 physical pixels into the window.
  cairo_translate(cr, -placed_.x, -placed_.y);
  switch (picture_.kind) {
    case PointerPaintKind::none:
      break;
    case PointerPaintKind::laser:
      paint_laser(cr, picture_);
      break;
    case PointerPaintKind::spotlight:
      paint_spotlight(cr, picture_);
      break;
    case PointerPaintKind::magnifier:
      if (lens_) {
        const double x = picture_.pointer.x;
        const double y = picture_.pointer.y;
        cairo_save(cr);
        cairo_arc(cr, x, y, picture_.lens_radius, 0, 2 * std::numbers::pi);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, picture_.zoom, picture_.zoom);
        // Offsets are taken from the pointer, which is now the origin, so the spot under it stays
        // put while the rest spreads out: at zoom 2, a pixel 10 to its right is drawn 20 to its
        // right.
        cairo_set_source_surface(cr, lens_.get(), lens_area_.x - x, lens_area_.y - y);
        // Whole source pixels: a magnified pattern keeps its sharp edges.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      cairo_set_line_width(cr, kLensRim);
      cairo_set_source_rgba(cr, 0.15, 0.15, 0.18, 0.9);
      // A stroke is centred on its path, so half the rim's width is added to keep it off the
      // image.
      cairo_arc(cr, picture_.pointer.x, picture_.pointer.y, picture_.lens_radius + kLensRim / 2.0,
                0, 2 * std::numbers::pi);
      cairo_stroke(cr);
      break;
  }
  // Painted last, so the badge stays readable above the dim or the lens.
  paint_badge(cr, picture_);
  cairo_restore(cr);
  // TRUE ends the signal here, so GTK's own drawing does not follow.
  return TRUE;
}

}  // namespace inkveil::gtk

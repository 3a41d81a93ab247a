/*
 * Decodes an embedded PNG with gdk-pixbuf, adds an alpha channel if it lacks one, checks the
 * layout, and copies the rows into a tightly packed image.
 */
#include "platform/gtk/embedded_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_resources.h"

namespace inkveil::gtk {

platform::Result<platform::Image> load_embedded_png(std::string_view asset_name) {
  std::string path(kPageResourcePrefix);
  path.append(asset_name);
  ErrorSlot error;
  auto decoded = adopt(gdk_pixbuf_new_from_resource(path.c_str(), error.out()));
  if (!decoded) return platform::fail(error.message());
  // gdk-pixbuf keeps straight alpha already; an opaque image only lacks the channel.
  auto pixbuf = gdk_pixbuf_get_has_alpha(decoded.get()) != FALSE
                    ? std::move(decoded)
                    : adopt(gdk_pixbuf_add_alpha(decoded.get(), FALSE, 0, 0, 0));
  // Adding alpha can return null. The copy below assumes four channels of one byte each, so other
  // layouts must stop here.
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
      gdk_pixbuf_get_n_channels(pixbuf.get()) != 4) {
    return platform::fail("not an 8-bit RGBA image");
  }
  platform::Image image;
  image.width = gdk_pixbuf_get_width(pixbuf.get());
  image.height = gdk_pixbuf_get_height(pixbuf.get());
  const auto row_bytes = static_cast<std::size_t>(image.width) * 4;
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf.get()));
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  image.bytes.resize(row_bytes * static_cast<std::size_t>(image.height));
  // Rows start stride bytes apart in the pixbuf but row_bytes apart in the result. A 32-pixel row
  // is 128 bytes, and whatever lies between 128 and the stride is skipped.
  for (std::size_t row = 0; row < static_cast<std::size_t>(image.height); ++row) {
    std::copy_n(pixels + row * stride, row_bytes, image.bytes.begin() + row * row_bytes);
  }
  return image;
}

}  // namespace inkveil::gtk

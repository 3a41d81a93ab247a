/*
 * Decodes a PNG in memory and hands the picture to GTK as the clipboard's new content.
 */
#include "platform/gtk/clipboard_write.h"

#include <gtk/gtk.h>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {

platform::Status write_clipboard_image(std::span<const std::uint8_t> png) {
  ErrorSlot error;
  auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", error.out()));
  if (!loader) return platform::fail("cannot read PNG images: " + error.message());
  const bool read =
      gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), error.out()) != FALSE;
  // Close needs its own slot, since a GError must not be stored over an earlier one. It also
  // parses what is left, so partial data may only fail here.
  ErrorSlot close_error;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), close_error.out()) != FALSE;
  if (!read) return platform::fail("the image is not a readable PNG: " + error.message());
  if (!closed) return platform::fail("the image is not a readable PNG: " + close_error.message());
  // The loader owns this pixbuf, so it is not released here.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return platform::fail("the image is not a readable PNG");
  GtkClipboard* clipboard =
      gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_image(clipboard, pixbuf);
  return {};
}

}  // namespace inkveil::gtk

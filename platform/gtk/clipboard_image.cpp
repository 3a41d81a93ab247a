/*
 * Finds an image on the GTK clipboard through a chain of asynchronous calls and hands the outcome
 * to a callback. on_targets picks one source from the formats on offer: PNG or JPEG data, a file
 * URI list, or a picture for GTK to decode. The URI list goes on through a file query and a load,
 * and the sources meet in answer_bytes, which checks size and type. One heap-allocated Request
 * travels along as the user data of each step. The callback gets an image, an empty optional when
 * there is none, or a failure.
 */
#include "platform/gtk/clipboard_image.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {
namespace {

// Owned by one step at a time: a callback takes it back with take(), then either answers and lets
// it die or releases it into the next call.
struct Request {
  std::size_t max_bytes;
  ClipboardImageAnswer answer;
  GObjectPtr<GFile> file;  // the image file of a URI list, while it is read
};

using RequestPtr = std::unique_ptr<Request>;

// Call this once for each released pointer; a second call would delete the same Request twice.
RequestPtr take(gpointer data) { return RequestPtr(static_cast<Request*>(data)); }

std::string too_large(std::size_t max_bytes) {
  return "the image on the clipboard is larger than " + std::to_string(max_bytes) + " bytes";
}

// The image type of a file's first bytes, or empty when it is none the canvas takes.
std::string sniff_image_type(std::string_view head) {
  // "GIF8" covers both GIF87a and GIF89a. Only content counts, so a JPEG stored as photo.png is
  // reported as image/jpeg.
  constexpr std::array<std::pair<std::string_view, const char*>, 4> kMagic{{
      {"\x89PNG\r\n\x1a\n", "image/png"},
      {"\xff\xd8\xff", "image/jpeg"},
      {"GIF8", "image/gif"},
      {"RIFF", "image/webp"},
  }};
  for (const auto& [magic, type] : kMagic) {
    if (!head.starts_with(magic)) continue;
    if (std::string_view(type) == "image/webp" && head.substr(8, 4) != "WEBP") continue;
    return type;
  }
  return {};
}

void answer_bytes(RequestPtr request, const std::uint8_t* data, std::size_t size) {
  // The limit is inclusive: with max_bytes at 1000, 1000 bytes pass and 1001 fail.
  if (size > request->max_bytes) {
    request->answer(platform::fail(too_large(request->max_bytes)));
    return;
  }
  const std::string type = sniff_image_type(
      std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16)));
  if (type.empty()) {
    request->answer(std::nullopt);
    return;
  }
  // The bytes are copied because the buffer belongs to the calling callback's selection or file
  // contents and does not outlive it.
  request->answer(platform::ClipboardImage{type, std::vector<std::uint8_t>(data, data + size)});
}

void on_contents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  auto request = take(data);
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  // A negative length means the retrieval failed. It must be caught before the cast below, which
  // would turn -1 into a huge size.
  if (length <= 0) {
    request->answer(std::nullopt);
    return;
  }
  answer_bytes(std::move(request), gtk_selection_data_get_data(selection),
               static_cast<std::size_t>(length));
}

void on_image(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  auto request = take(data);
  if (pixbuf == nullptr) {
    request->answer(std::nullopt);
    return;
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  ErrorSlot error;
  // The size limit is later applied to this encoded PNG, not to the decoded pixels. The last
  // nullptr ends the list of encoder options.
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", error.out(), nullptr) == FALSE) {
    request->answer(
        platform::fail("the image on the clipboard cannot be read: " + error.message()));
    return;
  }
  const GCharPtr owned(buffer);
  answer_bytes(std::move(request), reinterpret_cast<const std::uint8_t*>(buffer), size);
}

void on_file_loaded(GObject* source, GAsyncResult* result, gpointer data) {
  auto request = take(data);
  char* contents = nullptr;
  gsize size = 0;
  ErrorSlot error;
  if (g_file_load_contents_finish(G_FILE(source), result, &contents, &size, nullptr, error.out()) ==
      FALSE) {
    request->answer(platform::fail("the copied file cannot be read: " + error.message()));
    return;
  }
  const GCharPtr owned(contents);
  // The size is checked again there, since the file may have grown after on_file_info looked at
  // it.
  answer_bytes(std::move(request), reinterpret_cast<const std::uint8_t*>(contents), size);
}

void on_file_info(GObject* source, GAsyncResult* result, gpointer data) {
  auto request = take(data);
  ErrorSlot error;
  const auto info = adopt(g_file_query_info_finish(G_FILE(source), result, error.out()));
  if (!info) {
    request->answer(platform::fail("the copied file cannot be read: " + error.message()));
    return;
  }
  // The query follows symbolic links, so a link to an image counts as a regular file, while a
  // folder means no image.
  if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
    request->answer(std::nullopt);
    return;
  }
  // Checked before reading, so that a huge file is never loaded.
  if (static_cast<std::uint64_t>(g_file_info_get_size(info.get())) > request->max_bytes) {
    request->answer(platform::fail(too_large(request->max_bytes)));
    return;
  }
  // Fetched ahead of the call because the order of evaluating arguments is unspecified, and
  // release() leaves request null.
  GFile* file = request->file.get();
  g_file_load_contents_async(file, nullptr, &on_file_loaded, request.release());
}

void on_uris(GtkClipboard*, gchar** uris, gpointer data) {
  auto request = take(data);
  // The first local file; the type is decided by its content once read.
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    if (!g_str_has_prefix(*uri, "file:")) continue;
    request->file = adopt(g_file_new_for_uri(*uri));
    GFile* file = request->file.get();
    g_file_query_info_async(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE,
                            G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT, nullptr, &on_file_info,
                            request.release());
    return;
  }
  request->answer(std::nullopt);
}

void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  auto request = take(data);
  const auto offered = [&](const char* name) -> GdkAtom {
    const GdkAtom wanted = gdk_atom_intern_static_string(name);
    for (gint i = 0; i < count; ++i) {
      if (atoms[i] == wanted) return wanted;
    }
    return GDK_NONE;
  };
  // These are handed on without re-encoding. The choice is final: if PNG is offered but arrives
  // empty, the answer is no image, even when JPEG was offered too.
  for (const char* type : {"image/png", "image/jpeg"}) {
    if (const GdkAtom atom = offered(type); atom != GDK_NONE) {
      gtk_clipboard_request_contents(clipboard, atom, &on_contents, request.release());
      return;
    }
  }
  if (atoms != nullptr && gtk_targets_include_uri(atoms, count) != FALSE) {
    gtk_clipboard_request_uris(clipboard, &on_uris, request.release());
    return;
  }
  // FALSE also admits formats that GTK can read but not write.
  if (atoms != nullptr && gtk_targets_include_image(atoms, count, FALSE) != FALSE) {
    gtk_clipboard_request_image(clipboard, &on_image, request.release());
    return;
  }
  request->answer(std::nullopt);
}

}  // namespace

void read_clipboard_image(std::size_t max_bytes, ClipboardImageAnswer answer) {
  auto request = std::make_unique<Request>(Request{max_bytes, std::move(answer), nullptr});
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_targets(clipboard, &on_targets, request.release());
}

}  // namespace inkveil::gtk

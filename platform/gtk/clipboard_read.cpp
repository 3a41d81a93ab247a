/*
 * Reads the clipboard for a paste, preferring an image and falling back to text. on_targets first
 * notes the best text target in the Request, then starts on one image source, whose callbacks lead
 * to answer_bytes. Where a step finds no usable image, no_image requests the noted text, and
 * on_text converts it to UTF-8. An image that is too large or a file that cannot be read ends in a
 * failure instead, without trying the text. The Request passes from callback to callback as user
 * data, and the step that answers destroys it.
 */
#include "platform/gtk/clipboard_read.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gtk/clipboard_text.h"
#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {
namespace {

// Has a single owner throughout: the running callback, or the pending GTK or GIO call it was
// released into.
struct Request {
  std::size_t max_bytes;
  ClipboardAnswer answer;
  GdkAtom text_target = GDK_NONE;  // read when the clipboard turns out to hold no image
  GObjectPtr<GFile> file;          // the image file of a URI list, while it is read
};

using RequestPtr = std::unique_ptr<Request>;

// Turns the raw user data back into an owner, so that an early return in a callback frees the
// Request.
RequestPtr take(gpointer data) { return RequestPtr(static_cast<Request*>(data)); }

std::string too_large(std::size_t max_bytes) {
  return "the image on the clipboard is larger than " + platform::size_text(max_bytes);
}

// The image type of a file's first bytes, or empty when it is none the canvas takes.
std::string sniff_image_type(std::string_view head) {
  // The signatures are compared with the start of the data, so neither the file's extension nor
  // the clipboard target decides the reported type.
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

void on_text(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  auto request = take(data);
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  // The clipboard may have changed hands since the targets were listed, so the text can be missing
  // by now. That counts as an empty clipboard, not as a failure.
  if (length <= 0) {
    request->answer(platform::ClipboardContents{});
    return;
  }
  // The name is needed because the encoding depends on the target: STRING is decoded differently
  // from UTF8_STRING.
  const GCharPtr target(gdk_atom_name(request->text_target));
  std::string text = text_of_target(
      target.get(),
      std::string_view(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                       static_cast<std::size_t>(length)));
  // A positive length can still give no text: a single NUL byte has length 1 and is stripped to
  // nothing.
  if (text.empty()) {
    request->answer(platform::ClipboardContents{});
    return;
  }
  request->answer(platform::ClipboardText{std::move(text)});
}

// The clipboard holds no image the canvas takes: its text then, if it offers any.
void no_image(RequestPtr request) {
  // GDK_NONE means that on_targets found none of the known text targets on offer.
  if (request->text_target == GDK_NONE) {
    request->answer(platform::ClipboardContents{});
    return;
  }
  // Copied out first, since release() in the same argument list may be evaluated before request is
  // read. The clipboard is looked up anew because the file callbacks are not given one.
  const GdkAtom target = request->text_target;
  gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), target, &on_text,
                                 request.release());
}

void answer_bytes(RequestPtr request, const std::uint8_t* data, std::size_t size) {
  // Too much data is reported as a failure even when text is on offer. A size equal to max_bytes
  // is still accepted.
  if (size > request->max_bytes) {
    request->answer(platform::fail(too_large(request->max_bytes)));
    return;
  }
  // Sixteen bytes are enough for the signatures above, the longest of which has eight.
  const std::string type = sniff_image_type(
      std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16)));
  // This is the usual end for a copied document: its URI leads to a load, the content matches no
  // signature, and the paste gets the text offered beside the URI, if there is one.
  if (type.empty()) {
    no_image(std::move(request));
    return;
  }
  request->answer(platform::ClipboardImage{type, std::vector<std::uint8_t>(data, data + size)});
}

void on_contents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  auto request = take(data);
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  // An announced image that arrives empty or not at all still leaves the text to try.
  if (length <= 0) {
    no_image(std::move(request));
    return;
  }
  answer_bytes(std::move(request), gtk_selection_data_get_data(selection),
               static_cast<std::size_t>(length));
}

void on_image(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  auto request = take(data);
  if (pixbuf == nullptr) {
    no_image(std::move(request));
    return;
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  ErrorSlot error;
  // The picture is encoded as PNG whatever its source format was, and the limit in answer_bytes
  // applies to the encoded size.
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
  // The limit is applied once more to what was really read, as the file can change between the
  // query and the load.
  answer_bytes(std::move(request), reinterpret_cast<const std::uint8_t*>(contents), size);
}

void on_file_info(GObject* source, GAsyncResult* result, gpointer data) {
  auto request = take(data);
  ErrorSlot error;
  const auto info = adopt(g_file_query_info_finish(G_FILE(source), result, error.out()));
  // Covers a file that was deleted or made unreadable after it was copied; the paste fails with
  // the reason.
  if (!info) {
    request->answer(platform::fail("the copied file cannot be read: " + error.message()));
    return;
  }
  // A copied folder ends up here and is pasted as its text, if any is offered.
  if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
    no_image(std::move(request));
    return;
  }
  // Checked before reading, so that a huge file is never loaded.
  if (static_cast<std::uint64_t>(g_file_info_get_size(info.get())) > request->max_bytes) {
    request->answer(platform::fail(too_large(request->max_bytes)));
    return;
  }
  // Read from the request before release() empties it. The Request keeps its own reference to the
  // file until the load has finished.
  GFile* file = request->file.get();
  g_file_load_contents_async(file, nullptr, &on_file_loaded, request.release());
}

void on_uris(GtkClipboard*, gchar** uris, gpointer data) {
  auto request = take(data);
  // The first local file; the type is decided by its content once read.
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    // Other schemes are skipped, but the first file: entry settles the matter: if it is no image,
    // later entries are not tried.
    if (!g_str_has_prefix(*uri, "file:")) continue;
    request->file = adopt(g_file_new_for_uri(*uri));
    GFile* file = request->file.get();
    g_file_query_info_async(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE,
                            G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT, nullptr, &on_file_info,
                            request.release());
    return;
  }
  no_image(std::move(request));
}

void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  auto request = take(data);
  const auto offered = [&](const char* name) -> GdkAtom {
    // This call keeps the pointer instead of copying the string, so name must be a literal or live
    // as long as the program.
    const GdkAtom wanted = gdk_atom_intern_static_string(name);
    for (gint i = 0; i < count; ++i) {
      if (atoms[i] == wanted) return wanted;
    }
    return GDK_NONE;
  };
  std::vector<std::string> names;
  for (gint i = 0; atoms != nullptr && i < count; ++i) {
    const GCharPtr name(gdk_atom_name(atoms[i]));
    if (name) names.emplace_back(name.get());
  }
  // Chosen now because the later callbacks no longer see the list of targets. For example, an
  // offer of STRING and text/plain records text/plain.
  if (const std::string_view text = choose_text_target(names); !text.empty()) {
    request->text_target = gdk_atom_intern(std::string(text).c_str(), FALSE);
  }
  // PNG is preferred to JPEG, and both to a URI list or a decoded picture, as their bytes can be
  // passed on unchanged.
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
  // With FALSE, a format that GTK can decode but not encode is accepted as well.
  if (atoms != nullptr && gtk_targets_include_image(atoms, count, FALSE) != FALSE) {
    gtk_clipboard_request_image(clipboard, &on_image, request.release());
    return;
  }
  no_image(std::move(request));
}

}  // namespace

void read_clipboard(std::size_t max_image_bytes, ClipboardAnswer answer) {
  auto request = std::make_unique<Request>(
      Request{.max_bytes = max_image_bytes, .answer = std::move(answer), .file = nullptr});
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_targets(clipboard, &on_targets, request.release());
}

}  // namespace inkveil::gtk

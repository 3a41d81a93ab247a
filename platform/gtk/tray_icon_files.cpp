/*
 * Turns tray images into PNG files whose names are derived from their content. A name is hashed
 * from the image first, and the PNG is written only if that name is not yet recorded as written.
 * The object owns its folder and deletes it on destruction, so names stay usable only while it
 * lives.
 */
#include "platform/gtk/tray_icon_files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/gtk/gobject_ptr.h"

namespace inkveil::gtk {
namespace {

// FNV-1a over size and pixels: equal images get equal names, within and across runs.
std::string icon_name(const platform::Image& image) {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  };
  // The size is hashed low byte first, so a width of 22 mixes in 22, 0, 0, 0. Without it, a 2 x 8
  // and a 4 x 4 image with the same bytes would share a name.
  for (const int dimension : {image.width, image.height}) {
    for (int shift = 0; shift < 32; shift += 8) {
      mix(static_cast<std::uint8_t>(static_cast<std::uint32_t>(dimension) >> shift));
    }
  }
  for (const auto byte : image.bytes) mix(byte);
  // Sixteen hex digits for 64 bits, plus the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("inkveil-tray-") + hex;
}

platform::Status write_png(const platform::Image& image, const std::filesystem::path& file) {
  // The pixbuf reads width * 4 bytes per row without padding, so the buffer must match exactly: 22
  // x 22 needs 1936 bytes. The cast makes the product a size_t before it can overflow an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.bytes.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return platform::fail("the icon is not a " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " RGBA image");
  }
  const GBytesPtr bytes(g_bytes_new(image.bytes.data(), image.bytes.size()));
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                image.width, image.height, image.width * 4));
  ErrorSlot error;
  if (gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", error.out(), nullptr) == FALSE) {
    return platform::fail(error.message());
  }
  return {};
}

}  // namespace

platform::Result<TrayIconFiles> TrayIconFiles::create() {
  std::string pattern =
      (std::filesystem::path(g_get_user_runtime_dir()) / "inkveil-tray-XXXXXX").string();
  // The call replaces the X's in place, so pattern holds the real folder name afterwards.
  if (g_mkdtemp_full(pattern.data(), 0700) == nullptr) {
    return platform::fail("cannot create a folder for the tray icons: " +
                          std::string(g_strerror(errno)));
  }
  return TrayIconFiles(std::filesystem::path(pattern));
}

TrayIconFiles::TrayIconFiles(TrayIconFiles&& other) noexcept
    : folder_(std::move(other.folder_)), written_(std::move(other.written_)) {
  // A moved-from path has an unspecified value; clearing it keeps the old object's destructor from
  // deleting the folder now owned by the new one.
  other.folder_.clear();
}

TrayIconFiles::~TrayIconFiles() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

platform::Result<std::string> TrayIconFiles::name_for(const platform::Image& image) {
  auto name = icon_name(image);
  if (written_.contains(name)) return name;
  if (auto written = write_png(image, folder_ / (name + ".png")); !written) {
    return std::unexpected(written.error());
  }
  // Recorded only after a successful write, so a failed image is tried again on the next call.
  written_.insert(name);
  return name;
}

}  // namespace inkveil::gtk

// Reads a rectangle of the root window in one request: ImageMagick's import takes a few hundred
// milliseconds for a full-HD screen, which a test polling the screen pays on every reading.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

std::optional<int> parse_size(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1 << 15) return std::nullopt;
  return static_cast<int>(value);
}

// One channel of a 32-bit pixel, by its mask (e.g. 0xff0000 for red).
std::uint8_t channel(std::uint32_t pixel, unsigned long mask) {
  return static_cast<std::uint8_t>((pixel & mask) >> std::countr_zero(mask));
}

// XGetPixel costs a call per pixel; an image in this machine's byte order is read directly.
std::uint32_t pixel_at(XImage& image, int column, int row) {
  constexpr int kNativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (image.byte_order != kNativeOrder) {
    return static_cast<std::uint32_t>(XGetPixel(&image, column, row));
  }
  std::uint32_t pixel = 0;
  std::memcpy(&pixel,
              image.data + (static_cast<std::ptrdiff_t>(row) * image.bytes_per_line) +
                  (static_cast<std::ptrdiff_t>(column) * 4),
              sizeof pixel);
  return pixel;
}

}  // namespace

int run_screen_pixels(const char* x_text, const char* y_text, const char* width_text,
                      const char* height_text) {
  const auto x = parse_size(x_text);
  const auto y = parse_size(y_text);
  const auto width = parse_size(width_text);
  const auto height = parse_size(height_text);
  if (!x || !y || !width || !height || *width == 0 || *height == 0) {
    std::cerr << "screen-pixels needs x, y, width and height\n";
    return 2;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::cerr << "cannot open the display\n";
    return 1;
  }
  const std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display.get(), DefaultRootWindow(display.get()), *x, *y,
                static_cast<unsigned>(*width), static_cast<unsigned>(*height), AllPlanes, ZPixmap));
  if (!image || image->bits_per_pixel != 32) {
    std::cerr << "cannot read the screen as 32-bit pixels\n";
    return 1;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(*width) * *height * 3);
  auto out = rgb.begin();
  for (int row = 0; row < *height; ++row) {
    for (int column = 0; column < *width; ++column) {
      const auto pixel = pixel_at(*image, column, row);
      *out++ = channel(pixel, image->red_mask);
      *out++ = channel(pixel, image->green_mask);
      *out++ = channel(pixel, image->blue_mask);
    }
  }
  const auto* data = rgb.data();
  for (std::size_t left = rgb.size(); left > 0;) {
    const auto written = write(STDOUT_FILENO, data, left);
    if (written <= 0) return 1;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace inkveil::test_helper

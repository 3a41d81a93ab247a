// The retained picture of a view under damage-only frames: what each frame painted replaces what
// was there, what it left untouched stays, and a redraw of the same frame changes nothing.
#include "platform/gtk/retained_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inkveil::gtk {
namespace {

constexpr std::uint32_t kFloor = kBackgroundFloor;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kDim = 0xCC000000;  // the dimmed page background

struct Rect {
  int x, y, width, height;
};

// A picture of width x height pixels, one letter a pixel in the tests' drawings.
struct Picture {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  void fill(Rect r, std::uint32_t colour) {
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) pixels[y * width + x] = colour;
  }
  PixelRows rows() { return {pixels.data(), static_cast<std::size_t>(width), width, height}; }
  // The part of the picture in r, as a frame of its own stride sees it.
  PixelRows part(Rect r) {
    return {pixels.data() + r.y * width + r.x, static_cast<std::size_t>(width), r.width, r.height};
  }
  std::string drawn() const {
    std::string out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[y * width + x];
        out += p == 0 ? '.' : p == kRed ? 'R' : p == kBlue ? 'B' : p == kDim ? 'D' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

// The engine's damage-only frame: clear everywhere, the page's pixels inside the damage, where
// the page's clear background shows as the floor.
Picture damage_frame(int w, int h, Rect damage, std::uint32_t page_colour, Rect page_part) {
  Picture frame(w, h);
  frame.fill(damage, kFloor);
  for (int y = damage.y; y < damage.y + damage.height; ++y)
    for (int x = damage.x; x < damage.x + damage.width; ++x)
      if (x >= page_part.x && x < page_part.x + page_part.width && y >= page_part.y &&
          y < page_part.y + page_part.height)
        frame.pixels[y * w + x] = page_colour;
  return frame;
}

TEST(RetainedFrame, DamageOnlyFramesBuildTheWholePicture) {
  Picture retained(6, 3);
  // The first frame is painted in full: a toolbar of blue across the top.
  Picture full = damage_frame(6, 3, {0, 0, 6, 3}, kBlue, {0, 0, 6, 1});
  EXPECT_TRUE(take_frame(full.rows(), retained.rows()));
  // Then a stroke in the lower right: only its box is in the frame.
  Picture stroke = damage_frame(6, 3, {3, 1, 3, 2}, kRed, {4, 2, 2, 1});
  EXPECT_TRUE(take_frame(stroke.rows(), retained.rows()));
  EXPECT_EQ(retained.drawn(), "BBBBBB\n......\n....RR\n");

  // An expose redraws the same committed frame: nothing changes, the toolbar stays.
  EXPECT_FALSE(take_frame(stroke.rows(), retained.rows()));
  EXPECT_EQ(retained.drawn(), "BBBBBB\n......\n....RR\n");

  // Undo: the stroke's box is damaged again and the page shows nothing there.
  Picture undo = damage_frame(6, 3, {3, 1, 3, 2}, kRed, {0, 0, 0, 0});
  EXPECT_TRUE(take_frame(undo.rows(), retained.rows()));
  EXPECT_EQ(retained.drawn(), "BBBBBB\n......\n......\n");
}

TEST(RetainedFrame, AFrameOfPartOfTheViewLandsWhereItWasAskedFor) {
  Picture retained(5, 3);
  retained.fill({0, 0, 5, 3}, kDim);
  // GTK asks for the area 2,1 3x2 only: the frame image covers just that area.
  Picture asked = damage_frame(3, 2, {0, 0, 3, 2}, kRed, {1, 1, 1, 1});
  PixelRows into = retained.part({2, 1, 3, 2});
  EXPECT_TRUE(take_frame(asked.rows(), into));
  EXPECT_EQ(retained.drawn(), "DDDDD\nDD...\nDD.R.\n");
}

TEST(RetainedFrame, AFramePaintedInFullReplacesEverything) {
  // A frame from an engine that paints every pixel (a dimmed page, or no damage-only frames).
  Picture retained(4, 2);
  retained.fill({0, 0, 4, 2}, kRed);
  Picture full(4, 2, kDim);
  full.fill({0, 0, 1, 1}, kBlue);
  EXPECT_TRUE(take_frame(full.rows(), retained.rows()));
  EXPECT_EQ(retained.drawn(), "BDDD\nDDDD\n");
}

}  // namespace
}  // namespace inkveil::gtk

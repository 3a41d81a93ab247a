/*
 * Resizes an image in two passes, first along the rows and then along the columns, with weights
 * that tent_taps works out once per axis. Colours are multiplied by alpha before the passes and
 * divided by the filtered alpha afterwards. In between, pixels are held as unrounded doubles, so
 * rounding to bytes happens only once, at the end.
 */
#include "tray/image_resize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace inkveil {
namespace {

// The source pixels [first, first + weights.size()) that make up one destination pixel.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

// Computes, for each target pixel, which source pixels contribute and how much. From 4 pixels to
// 2, scale and radius are both 2; target 0 has its centre at 1.0 and takes sources 0 to 3 with raw
// weights 0.75, 0.75, 0.25 and 0, which are then divided by their sum of 1.75.
std::vector<Taps> tent_taps(int source, int target) {
  const double scale = static_cast<double>(source) / target;
  const double radius = std::max(1.0, scale);
  std::vector<Taps> all(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * scale;
    // The range is cut off at the image border. Dividing by the sum below makes up for the lost
    // taps, so edge pixels do not come out darker.
    const int first = std::max(0, static_cast<int>(std::floor(centre - radius)));
    const int last = std::min(source - 1, static_cast<int>(std::ceil(centre + radius)));
    auto& taps = all[static_cast<std::size_t>(i)];
    taps.first = first;
    double sum = 0;
    for (int j = first; j <= last; ++j) {
      const double weight = std::max(0.0, 1.0 - std::abs(j + 0.5 - centre) / radius);
      taps.weights.push_back(weight);
      sum += weight;
    }
    // The nearest source pixel always has a positive weight, so sum > 0.
    for (auto& weight : taps.weights) weight /= sum;
  }
  return all;
}

// Premultiplied RGBA as doubles, row-major.
using Pixels = std::vector<double>;

Pixels filter_rows(const Pixels& in, int width, int height, int target_width) {
  const auto taps = tent_taps(width, target_width);
  Pixels out(static_cast<std::size_t>(target_width) * static_cast<std::size_t>(height) * 4, 0.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < target_width; ++x) {
      const auto& tap = taps[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        const auto from = (static_cast<std::size_t>(y) * width + tap.first + k) * 4;
        const auto to = (static_cast<std::size_t>(y) * target_width + x) * 4;
        for (std::size_t c = 0; c < 4; ++c) out[to + c] += in[from + c] * tap.weights[k];
      }
    }
  }
  return out;
}

// Here the taps select whole rows: row first + k is added, weighted, to row y of the output, which
// therefore has to start at zero.
Pixels filter_columns(const Pixels& in, int width, int height, int target_height) {
  const auto taps = tent_taps(height, target_height);
  Pixels out(static_cast<std::size_t>(width) * static_cast<std::size_t>(target_height) * 4, 0.0);
  for (int y = 0; y < target_height; ++y) {
    const auto& tap = taps[static_cast<std::size_t>(y)];
    for (std::size_t k = 0; k < tap.weights.size(); ++k) {
      for (int x = 0; x < width; ++x) {
        const auto from = ((tap.first + k) * width + static_cast<std::size_t>(x)) * 4;
        const auto to = (static_cast<std::size_t>(y) * width + x) * 4;
        for (std::size_t c = 0; c < 4; ++c) out[to + c] += in[from + c] * tap.weights[k];
      }
    }
  }
  return out;
}

// Clamping comes before the cast, because a value rounded to just outside 0..255 would otherwise
// wrap to the opposite end.
std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

platform::Image resize_triangle(const platform::Image& image, int width, int height) {
  const auto count = static_cast<std::size_t>(image.width) * image.height;
  Pixels pixels(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const double alpha = image.bytes[i * 4 + 3];
    for (std::size_t c = 0; c < 3; ++c) pixels[i * 4 + c] = image.bytes[i * 4 + c] * alpha / 255.0;
    pixels[i * 4 + 3] = alpha;
  }
  pixels = filter_rows(pixels, image.width, image.height, width);
  // The rows already have the new width, so this pass takes width rather than image.width, but
  // still the old height.
  pixels = filter_columns(pixels, width, image.height, height);

  platform::Image out{width, height, std::vector<std::uint8_t>(pixels.size())};
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const double alpha = pixels[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Undoes the premultiplication. An opaque pixel with red 200, mixed half and half with a
      // transparent one, holds red 100 and alpha 127.5, and 100 × 255 / 127.5 is 200 again. Zero
      // alpha has no colour to recover and would divide by zero.
      out.bytes[i + c] = alpha > 0 ? to_byte(pixels[i + c] * 255.0 / alpha) : 0;
    }
    out.bytes[i + 3] = to_byte(alpha);
  }
  return out;
}

}  // namespace inkveil

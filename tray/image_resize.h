// Image resampling with a triangle (tent) filter.
#pragma once

#include "platform/shell.h"

namespace inkveil {

// Resizes a well-formed RGBA image (4 × width × height bytes, both sides positive) to
// width × height. Each axis is filtered separately with a tent as wide as the scale factor when
// shrinking (one pixel when growing); colours are weighted by alpha, so transparent pixels add
// no dark fringe.
platform::Image resize_triangle(const platform::Image& image, int width, int height);

}  // namespace inkveil

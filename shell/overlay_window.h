// The three ways the shell changes the overlay window at run time.
#pragma once

#include <cstdint>

#include "platform/shell.h"

namespace inkveil {

// Hides a visible overlay; shows and focuses a hidden one.
platform::Status toggle_window_visibility(platform::Desktop& desktop);

// Shows and focuses the overlay; does nothing when it is gone, ignores failures.
void show_and_focus_main_window(platform::Desktop& desktop);

// The integer part of opacity (clamped to 0..1) × 255; NaN counts as 0.
std::uint8_t alpha_from_opacity(double opacity);

// Background of the overlay window and its page: (r, g, b, alpha_from_opacity(opacity)).
platform::Status set_window_opacity(platform::Desktop& desktop, double opacity, std::uint8_t r,
                                    std::uint8_t g, std::uint8_t b);

}  // namespace inkveil

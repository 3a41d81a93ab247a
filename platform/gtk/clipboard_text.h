// Which of the clipboard's text targets a paste reads, and how its bytes become UTF-8. Kept apart
// from the GTK calls so that it is tested without a display.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace inkveil::gtk {

// The text targets a paste reads, the most wanted first: xterm and xclip offer only the X
// targets, browsers and toolkits the media types as well.
inline constexpr std::array<std::string_view, 4> kTextTargets{
    "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};

// The first of kTextTargets among the offered target names, or empty when none is.
std::string_view choose_text_target(std::span<const std::string> offered);

// A text target's bytes as UTF-8. STRING is Latin-1 (ICCCM); text/plain names no charset, so it
// is read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise; UTF-8 targets keep their text,
// with U+FFFD for any invalid sequence. The NUL terminators some owners send are dropped.
std::string text_of_target(std::string_view target, std::string_view bytes);

}  // namespace inkveil::gtk

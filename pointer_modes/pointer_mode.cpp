/*
 * Answers stepping, naming and parsing of the modes from a single table.
 */
#include "pointer_modes/pointer_mode.h"

#include <array>
#include <utility>

namespace inkveil {
namespace {

struct Names {
  PointerMode mode;
  std::string_view name;
  std::string_view title;
};

// The rows must stand in the enum's order, because names_of and next_pointer_mode use a mode's
// value as the index.
constexpr std::array<Names, 4> kNames{{
    {PointerMode::off, "off", "Off"},
    {PointerMode::laser, "laser", "Laser"},
    {PointerMode::spotlight, "spotlight", "Spotlight"},
    {PointerMode::magnifier, "magnifier", "Magnifier"},
}};

const Names& names_of(PointerMode mode) { return kNames[static_cast<std::size_t>(mode)]; }

}  // namespace

PointerMode next_pointer_mode(PointerMode mode) {
  // The remainder wraps the last row to the first: magnifier is 3, and (3 + 1) % 4 is 0, off.
  return kNames[(static_cast<std::size_t>(mode) + 1) % kNames.size()].mode;
}

std::string_view pointer_mode_title(PointerMode mode) { return names_of(mode).title; }

std::string_view pointer_mode_name(PointerMode mode) { return names_of(mode).name; }

std::optional<PointerMode> parse_pointer_mode(std::string_view name) {
  for (const auto& entry : kNames) {
    if (entry.name == name) return entry.mode;
  }
  return std::nullopt;
}

}  // namespace inkveil

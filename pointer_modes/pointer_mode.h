// The pointer modes one key steps through, and what each is called where the user reads it.
#pragma once

#include <optional>
#include <string_view>

namespace inkveil {

enum class PointerMode { off, laser, spotlight, magnifier };

// off → laser → spotlight → magnifier → off.
PointerMode next_pointer_mode(PointerMode mode);

// "Off", "Laser", "Spotlight", "Magnifier".
std::string_view pointer_mode_title(PointerMode mode);

// "off", "laser", "spotlight", "magnifier": the bridge's spelling.
std::string_view pointer_mode_name(PointerMode mode);
std::optional<PointerMode> parse_pointer_mode(std::string_view name);

}  // namespace inkveil

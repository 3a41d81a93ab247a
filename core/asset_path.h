// Maps a request path of the page scheme to an embedded asset name, refusing anything that
// could leave the embedded set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkveil {

// "/", "" → "index.html"; "/assets/a.js?x#y" → "assets/a.js". Percent-escapes are decoded
// first, so an encoded "..", a NUL byte or a backslash cannot slip through. nullopt: refuse.
std::optional<std::string> asset_name_for_path(std::string_view uri_path);

std::string_view content_type_for(std::string_view asset_name);

}  // namespace inkveil

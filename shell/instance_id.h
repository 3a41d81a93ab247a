// The single-instance identity: one running instance per data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace inkveil {

// The application id itself for the default data folder (home/.local/share), so desktop
// launchers and the session bus find it under its usual name; for any other folder the id with
// a suffix derived from that folder, so separate data folders run separate instances.
// data_home is XDG_DATA_HOME as given (empty: unset); both paths are compared as made absolute
// and with links resolved where they exist.
std::string instance_id(std::string_view app_id, const std::filesystem::path& data_home,
                        const std::filesystem::path& home);

}  // namespace inkveil

// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

// Writes a temporary file in the same folder, flushes it to disk, then renames it over path.
// A symbolic link is written through, and a file that is replaced keeps its permissions.
platform::Status write_file_atomically(const std::filesystem::path& path, std::string_view text);

platform::Result<std::string> read_file(const std::filesystem::path& path);

}  // namespace inkveil

// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace inkveil {

// Writes a temporary file in the same folder, flushes it to disk, then renames it over path.
// Only a target resolve_write_target allows is replaced; a replaced file keeps its permissions.
platform::Status write_file_atomically(const std::filesystem::path& path, std::string_view text);

// A regular file's whole text, refused when it is larger than limit bytes or not a regular file
// (never blocks on a FIFO).
platform::Result<std::string> read_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace inkveil

// Which file a whole-file write may replace. Every file the app writes goes through this rule.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "platform/shell.h"

namespace inkveil {

// The path a write to `path` replaces: symbolic links resolved, so a file kept with the user's
// dotfiles is written through. Allowed only when that is a regular file, or when `path` itself
// does not exist yet in an existing folder. A FIFO, device, socket or folder, and a link to
// nothing, are refused with an error naming the path; nothing is touched.
platform::Result<std::filesystem::path> resolve_write_target(const std::filesystem::path& path);

// What a file that is not a regular one is, for a refusal: "a FIFO", "a folder", "a device"…
const char* file_kind(mode_t mode);

}  // namespace inkveil

// Tells a file replaced since an earlier look: the running instance writes exports by renaming a
// finished file over the old one, so a new inode or time means the whole new file is there.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace inkveil {

struct FileStamp {
  unsigned long long inode = 0;
  long long modified_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// nullopt when there is no regular file there.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// Polls until path holds a regular file other than before, or timeout; true when it does.
bool wait_for_new_file(const std::filesystem::path& path, const std::optional<FileStamp>& before,
                       std::chrono::milliseconds timeout);

}  // namespace inkveil

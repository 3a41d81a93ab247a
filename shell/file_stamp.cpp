/*
 * Reduces a file to its inode and modification time and polls until that pair changes. The caller
 * must take the first stamp before it triggers the write, or a quick replacement goes unnoticed.
 */
#include "shell/file_stamp.h"

#include <sys/stat.h>

#include <thread>

namespace inkveil {

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
  return FileStamp{
      .inode = static_cast<unsigned long long>(info.st_ino),
      .modified_ns = static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL +
                     static_cast<long long>(info.st_mtim.tv_nsec),
  };
}

bool wait_for_new_file(const std::filesystem::path& path, const std::optional<FileStamp>& before,
                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  constexpr std::chrono::milliseconds kPoll{50};
  while (true) {
    const auto now_stamp = file_stamp(path);
    // With no earlier stamp, any regular file counts as new. Looking before the deadline test
    // gives even a zero timeout one look.
    if (now_stamp && now_stamp != before) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace inkveil

#include "store/store_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace inkveil::store {
namespace fs = std::filesystem;

platform::Result<fs::path> writable_target(const fs::path& path) {
  std::error_code error;
  fs::path target = path;
  if (fs::is_symlink(path, error)) {
    target = fs::weakly_canonical(path, error);
    if (error) return platform::fail("cannot resolve " + path.string() + ": " + error.message());
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return platform::fail(target.string() + " is not a regular file");
    return target;
  }
  if (errno != ENOENT)
    return platform::fail("cannot use " + target.string() + ": " + std::strerror(errno));
  if (!fs::is_directory(target.parent_path(), error)) {
    return platform::fail("the folder of " + target.string() + " does not exist");
  }
  return target;
}

namespace {

std::string utc_stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &parts);
  return text;
}

}  // namespace

platform::Result<fs::path> move_aside(const fs::path& database,
                                      std::chrono::system_clock::time_point now) {
  const auto source = writable_target(database);
  if (!source) return std::unexpected(source.error());
  std::error_code error;
  std::string base = source->string() + ".damaged-" + utc_stamp(now);
  // Two damaged files within one second keep distinct names.
  for (int n = 2; fs::exists(base, error) || fs::exists(base + "-wal", error); ++n) {
    base = source->string() + ".damaged-" + utc_stamp(now) + "-" + std::to_string(n);
  }
  // Companions first: a main file without its log would open as an older state.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = source->string() + suffix;
    struct stat info {};
    if (::lstat(companion.c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode))
      return platform::fail(companion.string() + " is not a regular file");
    fs::rename(companion, base + suffix, error);
    if (error) return platform::fail("cannot move " + companion.string() + ": " + error.message());
  }
  fs::rename(*source, base, error);
  if (error) return platform::fail("cannot move " + source->string() + ": " + error.message());
  return fs::path(base);
}

}  // namespace inkveil::store

/*
 * Takes a database out of use without losing it: the path is resolved to the real file, a free
 * name is sought beside it, and the companions and then the main file are renamed to it, stopping
 * at the first error.
 */
#include "store/store_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "core/write_target.h"

namespace inkveil::store {
namespace fs = std::filesystem;

namespace {

// The epoch gives 19700101-000000Z: 16 characters, which fit the buffer with their terminator.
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
  const auto source = resolve_write_target(database);
  if (!source) return std::unexpected(source.error());
  std::error_code error;
  std::string base = source->string() + ".damaged-" + utc_stamp(now);
  // Two damaged files within one second keep distinct names.
  for (int n = 2; fs::exists(base, error) || fs::exists(base + "-wal", error); ++n) {
    // Built anew from the source path each time, so a third file ends in "-3", not "-2-3".
    base = source->string() + ".damaged-" + utc_stamp(now) + "-" + std::to_string(n);
  }
  // Companions first: a main file without its log would open as an older state.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = source->string() + suffix;
    struct stat info {};
    if (::lstat(companion.c_str(), &info) != 0) continue;
    // lstat does not follow links, so a symbolic link in a companion's place also ends the move
    // here, while the main file still has its old name.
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

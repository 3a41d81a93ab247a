/*
 * Decides which path a whole-file write may replace, and words the refusal when there is none. The
 * path is examined without following links first, which splits it into three cases: a new file, an
 * existing file and a link, each with its own test. Nothing is created or changed here.
 */
#include "core/write_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace inkveil {
namespace {

std::unexpected<std::string> refuse(const std::filesystem::path& path, std::string_view why) {
  return platform::fail("cannot write " + path.string() + ": " + std::string(why));
}

}  // namespace

platform::Result<std::filesystem::path> resolve_write_target(const std::filesystem::path& path) {
  struct stat own {};
  // lstat looks at the link itself; stat would report a dangling link as missing, and it would be
  // taken for a new file.
  if (::lstat(path.c_str(), &own) != 0) {
    if (errno != ENOENT) return refuse(path, std::strerror(errno));
    // A new file: its folder must exist (a link to a folder counts).
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat parent {};
    if (::stat(folder.c_str(), &parent) != 0) return refuse(path, std::strerror(errno));
    if (!S_ISDIR(parent.st_mode)) return refuse(path, "its folder is not a folder");
    return path;
  }
  if (!S_ISLNK(own.st_mode)) {
    if (!S_ISREG(own.st_mode)) return refuse(path, std::string("it is ") + file_kind(own.st_mode));
    return path;
  }
  // A link must lead to an existing regular file: writing through a dangling link would create
  // a file wherever it points.
  std::error_code error;
  auto target = std::filesystem::canonical(path, error);
  if (error) {
    return refuse(path, error == std::errc::no_such_file_or_directory
                            ? "it is a link to a missing file"
                            : error.message());
  }
  struct stat resolved {};
  // canonical accepts a target of whatever kind, so the file behind the link still has to be
  // tested.
  if (::stat(target.c_str(), &resolved) != 0) return refuse(path, std::strerror(errno));
  if (!S_ISREG(resolved.st_mode)) {
    return refuse(path, std::string("it links to ") + file_kind(resolved.st_mode));
  }
  return target;
}

const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  // Only a mode from lstat can be a link, since stat follows links.
  if (S_ISLNK(mode)) return "a link";
  return "something other than a regular file";
}

}  // namespace inkveil

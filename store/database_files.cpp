#include "store/database_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/write_target.h"

namespace inkveil::store {
namespace fs = std::filesystem;

namespace {

std::string refusal(const fs::path& path, std::string_view why) {
  return "cannot open " + path.string() + ": " + std::string(why);
}

// "" when `path` is absent or a regular file, through a link when it is one.
std::string file_problem(const fs::path& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    return errno == ENOENT ? std::string() : refusal(path, std::strerror(errno));
  }
  if (S_ISREG(own.st_mode)) return {};
  if (!S_ISLNK(own.st_mode)) return refusal(path, std::string("it is ") + file_kind(own.st_mode));
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) {
    // SQLite would create a file wherever a dangling link points.
    return refusal(path, errno == ENOENT ? "it is a link to a missing file" : std::strerror(errno));
  }
  if (!S_ISREG(target.st_mode)) {
    return refusal(path, std::string("it links to ") + file_kind(target.st_mode));
  }
  return {};
}

// Closes the descriptor it owns.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string database_files_problem(const fs::path& database) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (auto problem = file_problem(database.string() + suffix); !problem.empty()) return problem;
  }
  return {};
}

platform::Result<bool> starts_like_database(const fs::path& file) {
  // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer; fstat then
  // refuses it. O_NOFOLLOW: the path was resolved, so a link here was put there since.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return true;
    return platform::fail(refusal(file, errno == ELOOP ? "it is a link" : std::strerror(errno)));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return platform::fail(refusal(file, std::strerror(errno)));
  if (!S_ISREG(info.st_mode)) {
    return platform::fail(refusal(file, std::string("it is ") + file_kind(info.st_mode)));
  }
  char header[16] = {};
  std::size_t got = 0;
  while (got < sizeof header) {
    const auto n = ::read(fd.get(), header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return platform::fail(refusal(file, std::strerror(errno)));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == 0) return true;
  return got == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0;
}

}  // namespace inkveil::store

/*
 * Replaces a file by way of a temporary one, and reads a regular file up to a size limit. A write
 * resolves its target, fills and flushes the temporary file, closes it and renames it into place;
 * a failure at any of these steps returns early. TempFile then removes the leftover, so the old
 * file stays untouched until the rename. Descriptor does the closing for the read path.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/write_target.h"

namespace inkveil {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

std::unexpected<std::string> write_error(const std::filesystem::path& path, int error) {
  return platform::fail("cannot write " + path.string() + ": " + errno_text(error));
}

// Owns an open descriptor and closes it on every return path. Copying is deleted because two
// owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(fd_); }

 private:
  int fd_;
};

// Closes the descriptor and removes the temporary file unless the rename happened.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Clears fd_ even on failure, so the destructor does not close a number the system may have
  // reused. The result is passed on because close can report a late write error.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void commit() { committed_ = true; }

 private:
  int fd_;
  std::string path_;
  bool committed_ = false;
};

// The file keeps its permissions when it is replaced; a new one is readable by all, like a
// file made by an ordinary write under the usual umask.
mode_t write_mode(const std::filesystem::path& path) {
  // Follows symbolic links, and the mask keeps the setuid, setgid and sticky bits along with the
  // usual nine.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  return 0644;
}

}  // namespace

platform::Status write_file_atomically(const std::filesystem::path& requested,
                                       std::string_view text) {
  const auto target = resolve_write_target(requested);
  if (!target) return std::unexpected(target.error());
  const auto& path = *target;
  // Built from the resolved target, not the requested path: rename cannot cross file systems, so
  // both names must share a folder. mkstemp overwrites the X's in place, which leaves the real
  // name in pattern.
  std::string pattern = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return write_error(path, errno);
  TempFile temp(fd, pattern);
  // mkstemp creates the file with mode 0600, so the final mode must be set before the rename makes
  // it visible.
  if (::fchmod(temp.fd(), write_mode(path)) != 0) return write_error(path, errno);

  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(temp.fd(), text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return write_error(path, errno);
    }
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    written += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the new name pointing at data that never
  // reached the disk.
  if (::fsync(temp.fd()) != 0) return write_error(path, errno);
  if (temp.close() != 0) return write_error(path, errno);
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return write_error(path, errno);
  temp.commit();
  return {};
}

platform::Result<std::string> read_file(const std::filesystem::path& path, std::size_t limit) {
  // Non-blocking open: a FIFO put in the file's place must not hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return platform::fail(errno_text(errno));
  const Descriptor file(fd);
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the file tested is the one read even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return platform::fail(errno_text(errno));
  if (!S_ISREG(info.st_mode)) return platform::fail("not a regular file");
  std::string text;
  char buffer[16384];
  while (true) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return platform::fail(errno_text(errno));
    }
    if (n == 0) return text;
    // Counted on the bytes actually read, so a file that grows during the read is still held to
    // the limit. Exactly limit bytes are accepted.
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      return platform::fail("larger than " + std::to_string(limit) + " bytes");
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace inkveil

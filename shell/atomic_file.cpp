#include "shell/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace inkveil {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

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

// A symbolic link (a settings file kept with the user's dotfiles) is written through, not
// replaced by a plain file.
std::filesystem::path write_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto target = std::filesystem::weakly_canonical(path, error);
  return error ? path : target;
}

// The file keeps its permissions when it is replaced; a new one is readable by all, like a
// file made by an ordinary write under the usual umask.
mode_t write_mode(const std::filesystem::path& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  return 0644;
}

}  // namespace

platform::Status write_file_atomically(const std::filesystem::path& requested,
                                       std::string_view text) {
  const auto path = write_target(requested);
  std::string pattern = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return platform::fail(errno_text(errno));
  TempFile temp(fd, pattern);
  if (::fchmod(temp.fd(), write_mode(path)) != 0) return platform::fail(errno_text(errno));

  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(temp.fd(), text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return platform::fail(errno_text(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd()) != 0) return platform::fail(errno_text(errno));
  if (temp.close() != 0) return platform::fail(errno_text(errno));
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return platform::fail(errno_text(errno));
  temp.commit();
  return {};
}

platform::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return platform::fail(errno_text(errno));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return platform::fail("read error");
  return buffer.str();
}

}  // namespace inkveil

#include "platform/gtk/child_process.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/gtk/main_loop.h"
#include "platform/gtk/user_data.h"

namespace inkveil::gtk {
namespace {

// What the handle and the child watch share; the watch may outlive the handle.
struct Child {
  GPid pid = 0;
  bool ended = false;
};

using ChildRef = std::shared_ptr<Child>;

// A player that ignores SIGTERM gets SIGKILL after this.
constexpr std::chrono::milliseconds kKillGrace{1000};

// How the child starts: in a new process group led by itself, with default signal handling and
// mask, standard input and output on /dev/null and no descriptor of ours beyond standard error.
// posix_spawn does not copy the process the way fork does, so a large process starts a child in
// well under a millisecond and the main loop is not held up.
class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = posix_spawnattr_init(&attributes) == 0;
    ok_ = posix_spawn_file_actions_init(&actions) == 0 && ok_;
    if (!ok_) return;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    ok_ =
        posix_spawnattr_setflags(&attributes, flags) == 0 &&
        posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  explicit operator bool() const { return ok_; }

  posix_spawnattr_t attributes{};
  posix_spawn_file_actions_t actions{};

 private:
  bool ok_ = false;
};

void on_child_exit(GPid pid, gint, gpointer data) {
  (*static_cast<ChildRef*>(data))->ended = true;
  g_spawn_close_pid(pid);
}

class ChildProcess final : public platform::Process {
 public:
  explicit ChildProcess(ChildRef child) : child_(std::move(child)) {}

  platform::Status kill() override {
    // Once the leader is reaped its number may be reused, so it is never signalled again.
    if (child_->ended) return platform::fail("the process has already ended");
    if (::kill(-child_->pid, SIGTERM) != 0) return platform::fail(std::strerror(errno));
    call_on_main_loop(
        [child = child_] {
          if (!child->ended) ::kill(-child->pid, SIGKILL);
        },
        kKillGrace);
    return {};
  }

 private:
  ChildRef child_;
};

}  // namespace

platform::Result<std::unique_ptr<platform::Process>> spawn_in_own_group(
    const std::vector<std::string>& argv) {
  if (argv.empty()) return platform::fail("nothing to start");
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const SpawnSetup setup;
  if (!setup) return platform::fail("cannot prepare the child process");
  pid_t pid = 0;
  if (const int error =
          posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
      error != 0) {
    return platform::fail(args[0] + std::string(": ") + std::strerror(error));
  }
  auto child = std::make_shared<Child>(Child{.pid = pid});
  g_child_watch_add_full(G_PRIORITY_DEFAULT, pid, &on_child_exit,
                         give_user_data(std::make_unique<ChildRef>(child)),
                         &drop_user_data<ChildRef>);
  return std::make_unique<ChildProcess>(std::move(child));
}

}  // namespace inkveil::gtk

/*
 * Builds records for the store tests and runs code that may die or hang, in a forked child or on a
 * thread of its own. A child's report comes back through a pipe. For a death in mid-write,
 * trap_commits() has to run before the connection is opened, and die_at_next_commit() before the
 * commit that is to end the process.
 */
#include "tests/unit/store_support.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

namespace inkveil::testing {

Json page_record(const std::string& id, const std::string& title, Json elements) {
  Json page = Json::object();
  page["id"] = id;
  page["title"] = title;
  page["timestamp"] = 1700000000000;
  page["isPinned"] = false;
  page["elements"] = std::move(elements);
  page["appState"] = Json{{"viewBackgroundColor", "#ffffff"}};
  page["nextAutoNumber"] = 1;
  return page;
}

Json stroke(const std::string& id) {
  return Json{{"id", id}, {"type", "freedraw"}, {"points", Json::array({{0, 0}, {3, 4}})}};
}

Json image(const std::string& id, const std::string& file_id) {
  return Json{{"id", id}, {"type", "image"}, {"fileId", file_id}, {"isDeleted", false}};
}

std::string in_child(const std::function<std::string()>& body, bool unprivileged) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::string report;
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      report = "cannot drop root";
    } else {
      report = body();
    }
    const char* at = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const auto n = ::write(pipe_ends[1], at, left);
      if (n <= 0) break;
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string report;
  char buffer[512];
  // Read to the end before waiting: a child with a report larger than the pipe holds would block
  // in write and never exit.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal makes the report non-empty even if the child wrote nothing. An _exit(0) from the
  // commit hook counts as a normal end with the report "".
  if (!WIFEXITED(status)) return "child died: " + report;
  return report;
}

bool returns_within(std::chrono::milliseconds deadline, const std::function<void()>& body,
                    const std::function<void()>& release) {
  std::promise<void> done;
  auto returned = done.get_future();
  std::thread thread([&] {
    body();
    done.set_value();
  });
  const bool in_time = returned.wait_for(deadline) == std::future_status::ready;
  while (returned.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) release();
  thread.join();
  return in_time;
}

namespace {

std::atomic<bool> g_die_at_commit{false};

int on_commit(void*) {
  // The hook runs before the commit takes effect, and _exit skips destructors, so nothing rolls
  // back or finishes the transaction.
  if (g_die_at_commit) ::_exit(0);
  return 0;
}

int install_commit_hook(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, &on_commit, nullptr);
  return SQLITE_OK;
}

}  // namespace

void trap_commits() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install_commit_hook)); }

void die_at_next_commit() { g_die_at_commit = true; }

}  // namespace inkveil::testing

// Runs the workspace store on a thread of its own: jobs run one at a time in the order they were
// submitted, and their answers are handed back through `post` (onto the main loop) in that order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/shell.h"
#include "store/workspace_store.h"

namespace inkveil::store {

// How long stopping waits for the queued jobs before it leaves the thread behind.
inline constexpr std::chrono::milliseconds kStoreStopBound{10'000};

class StoreWorker {
 public:
  using Answer = platform::Result<Json>;
  using Job = std::function<Answer(WorkspaceStore&)>;
  using Done = std::function<void(Answer)>;
  // Thread-safe: queues work for the main loop.
  using Post = std::function<void(std::function<void()>)>;

  StoreWorker(std::unique_ptr<WorkspaceStore> store, Post post);
  // Stops with kStoreStopBound unless stopped already.
  ~StoreWorker();
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  void submit(Job job, Done done);
  // Blocks until every job submitted so far has run and posted its answer.
  void wait_idle();
  // Finishes every queued job (their writes are committed) and ends the thread, waiting at most
  // `bound`. A job stuck longer (a file that blocks in open, a hung file system) must not keep
  // the app from quitting: the thread is then left to end with the process, posting nothing and
  // running no further job, and false is answered. What was committed is on disk already.
  // Jobs submitted after a stop are dropped unanswered.
  bool stop(std::chrono::milliseconds bound);

 private:
  struct Task {
    Job job;
    Done done;
  };
  // What the thread uses: shared, so that it outlives the worker when the thread is left behind.
  struct Shared {
    std::unique_ptr<WorkspaceStore> store;
    Post post;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    bool busy = false;
    bool ended = false;
    bool abandoned = false;
  };
  static void run(Shared& shared, const std::stop_token& stop);

  std::shared_ptr<Shared> shared_;
  std::jthread thread_;  // last: started once everything it uses exists
};

}  // namespace inkveil::store

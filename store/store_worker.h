// Runs the workspace store on a thread of its own: jobs run one at a time in the order they were
// submitted, and their answers are handed back through `post` (onto the main loop) in that order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/shell.h"
#include "store/workspace_store.h"

namespace inkveil::store {

class StoreWorker {
 public:
  using Answer = platform::Result<Json>;
  using Job = std::function<Answer(WorkspaceStore&)>;
  using Done = std::function<void(Answer)>;
  // Thread-safe: queues work for the main loop.
  using Post = std::function<void(std::function<void()>)>;

  StoreWorker(std::unique_ptr<WorkspaceStore> store, Post post);
  // Finishes every queued job (their writes are committed) before the thread ends.
  ~StoreWorker();
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  void submit(Job job, Done done);
  // Blocks until every job submitted so far has run and posted its answer.
  void wait_idle();

 private:
  struct Task {
    Job job;
    Done done;
  };
  void run(const std::stop_token& stop);

  std::unique_ptr<WorkspaceStore> store_;
  Post post_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<Task> queue_;
  bool busy_ = false;
  std::jthread thread_;  // last: started once everything it uses exists, joined first
};

}  // namespace inkveil::store

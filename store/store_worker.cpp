#include "store/store_worker.h"

#include <exception>
#include <string>

namespace inkveil::store {

StoreWorker::StoreWorker(std::unique_ptr<WorkspaceStore> store, Post post)
    : store_(std::move(store)),
      post_(std::move(post)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

StoreWorker::~StoreWorker() {
  thread_.request_stop();
  thread_.join();
}

void StoreWorker::submit(Job job, Done done) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), std::move(done)});
  }
  wake_.notify_one();
}

void StoreWorker::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void StoreWorker::run(const std::stop_token& stop) {
  while (true) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      // A stop request only ends the thread once the queue is empty: no write is cut short.
      wake_.wait(lock, stop, [this] { return !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    Answer answer = platform::fail("the store stopped");
    try {
      answer = task.job(*store_);
    } catch (const std::exception& error) {
      // One bad job (out of memory on a huge page) must not end the thread and every later save.
      answer = platform::fail(std::string("cannot store the drawings: ") + error.what());
    }
    post_([done = std::move(task.done), answer = std::move(answer)]() mutable {
      done(std::move(answer));
    });
    {
      const std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

}  // namespace inkveil::store

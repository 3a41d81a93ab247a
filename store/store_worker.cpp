#include "store/store_worker.h"

#include <exception>
#include <string>

namespace inkveil::store {

StoreWorker::StoreWorker(std::unique_ptr<WorkspaceStore> store, Post post)
    : shared_(std::make_shared<Shared>()) {
  shared_->store = std::move(store);
  shared_->post = std::move(post);
  thread_ = std::jthread([shared = shared_](const std::stop_token& stop) { run(*shared, stop); });
}

StoreWorker::~StoreWorker() { stop(kStoreStopBound); }

void StoreWorker::submit(Job job, Done done) {
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->ended || shared_->abandoned) return;
    shared_->queue.push_back({std::move(job), std::move(done)});
  }
  shared_->wake.notify_one();
}

void StoreWorker::wait_idle() {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(lock, [this] {
    return (shared_->queue.empty() && !shared_->busy) || shared_->ended || shared_->abandoned;
  });
}

bool StoreWorker::stop(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return !shared_->abandoned;
  thread_.request_stop();
  std::deque<Task> dropped;
  {
    std::unique_lock lock(shared_->mutex);
    if (shared_->idle.wait_for(lock, bound, [this] { return shared_->ended; })) {
      lock.unlock();
      thread_.join();
      return true;
    }
    shared_->abandoned = true;
    // Their answers would reach a main loop that is gone; dropped here, on the thread that
    // made them.
    dropped.swap(shared_->queue);
  }
  thread_.detach();
  shared_->idle.notify_all();
  return false;
}

void StoreWorker::run(Shared& shared, const std::stop_token& stop) {
  while (true) {
    Task task;
    {
      std::unique_lock lock(shared.mutex);
      // A stop request only ends the thread once the queue is empty: no write is cut short.
      shared.wake.wait(lock, stop, [&shared] { return !shared.queue.empty(); });
      if (shared.queue.empty() || shared.abandoned) {
        shared.ended = true;
        shared.idle.notify_all();
        return;
      }
      task = std::move(shared.queue.front());
      shared.queue.pop_front();
      shared.busy = true;
    }
    Answer answer = platform::fail("the store stopped");
    try {
      answer = task.job(*shared.store);
    } catch (const std::exception& error) {
      // One bad job (out of memory on a huge page) must not end the thread and every later save.
      answer = platform::fail(std::string("cannot store the drawings: ") + error.what());
    }
    {
      const std::lock_guard lock(shared.mutex);
      shared.busy = false;
      // Left behind at exit: nothing to answer to any more.
      if (!shared.abandoned) {
        shared.post([done = std::move(task.done), answer = std::move(answer)]() mutable {
          done(std::move(answer));
        });
      }
    }
    shared.idle.notify_all();
  }
}

}  // namespace inkveil::store

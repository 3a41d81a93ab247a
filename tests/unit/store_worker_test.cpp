#include "store/store_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake/fake_desktop.h"
#include "tests/unit/store_support.h"

namespace inkveil::testing {
namespace {

using store::StoreWorker;
using store::WorkspaceStore;
using namespace std::chrono_literals;

// Answers handed to the main loop, in the order they came.
struct Answers {
  std::mutex mutex;
  std::vector<std::string> texts;
  StoreWorker::Post post() {
    return [this](std::function<void()> work) { work(); };
  }
  StoreWorker::Done note() {
    return [this](const StoreWorker::Answer& answer) {
      const std::lock_guard lock(mutex);
      texts.push_back(answer ? answer->get<std::string>() : answer.error());
    };
  }
  std::vector<std::string> taken() {
    const std::lock_guard lock(mutex);
    return texts;
  }
};

StoreWorker::Job answering(std::string text) {
  return [text = std::move(text)](WorkspaceStore&) -> StoreWorker::Answer { return Json(text); };
}

TEST(StoreWorker, StoppingRunsAndAnswersEveryQueuedJobFirst) {
  fake::TempDir dir;
  Answers answers;
  StoreWorker worker(std::make_unique<WorkspaceStore>(dir.path() / store::kDatabaseName),
                     answers.post());
  worker.submit(
      [](WorkspaceStore& store) -> StoreWorker::Answer {
        if (auto saved = store.save_page("c1", page_record("p1", "").dump()); !saved) {
          return std::unexpected(saved.error());
        }
        return Json("saved");
      },
      answers.note());
  worker.submit(answering("second"), answers.note());
  EXPECT_TRUE(worker.stop(10s));
  EXPECT_EQ(answers.taken(), (std::vector<std::string>{"saved", "second"}));
  const auto loaded = WorkspaceStore(dir.path() / store::kDatabaseName).load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["chats"].size(), 1U);
}

// A job stuck in the file system (an open that never returns) is left behind at the bound:
// the app quits, and neither its answer nor a later job's ever reaches the gone main loop.
TEST(StoreWorker, AJobStuckPastTheBoundIsLeftBehindAndNeverAnswers) {
  fake::TempDir dir;
  auto answers = std::make_shared<Answers>();
  auto gate = std::make_shared<std::promise<void>>();
  // Set when the stuck job's task is destroyed: after its answer was posted or dropped.
  auto finished = std::make_shared<std::promise<void>>();
  struct OnDestroy {
    std::shared_ptr<std::promise<void>> signal;
    ~OnDestroy() { signal->set_value(); }
  };
  bool stopped = true;
  {
    StoreWorker worker(std::make_unique<WorkspaceStore>(dir.path() / store::kDatabaseName),
                       answers->post());
    worker.submit(answering("first"), answers->note());
    worker.wait_idle();
    worker.submit(
        [opened = gate->get_future().share(),
         marker = std::make_shared<OnDestroy>(finished)](WorkspaceStore&) -> StoreWorker::Answer {
          opened.wait();
          return Json("stuck");
        },
        answers->note());
    worker.submit(answering("after"), answers->note());
    EXPECT_TRUE(returns_within(
        10s, [&] { stopped = worker.stop(50ms); }, [] {}));
  }
  EXPECT_FALSE(stopped);
  gate->set_value();
  EXPECT_EQ(finished->get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(answers->taken(), std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace inkveil::testing

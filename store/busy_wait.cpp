/*
 * Lets SQLite sleep and retry on a locked database until the deadline restart() sets, which all
 * retries up to the next restart() share.
 */
#include "store/busy_wait.h"

#include <algorithm>
#include <array>
#include <thread>

namespace inkveil::store {

void BusyWait::attach(sqlite3* db) { sqlite3_busy_handler(db, &BusyWait::retry, this); }

void BusyWait::restart() { deadline_ = std::chrono::steady_clock::now() + bound_; }

int BusyWait::retry(void* self, int attempts) {
  using std::chrono::milliseconds;
  // Short sleeps first: most locks are another writer's commit, over in a few milliseconds.
  static constexpr std::array<int, 8> kSleeps = {1, 2, 5, 10, 20, 25, 50, 100};
  const auto& wait = *static_cast<const BusyWait*>(self);
  const auto left = wait.deadline_ - std::chrono::steady_clock::now();
  // Zero makes SQLite give up with SQLITE_BUSY.
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto step =
      kSleeps[std::min<std::size_t>(static_cast<std::size_t>(attempts), kSleeps.size() - 1)];
  // The last sleep is cut to the time left: with 30 ms to go, a 100 ms step sleeps 30.
  std::this_thread::sleep_for(
      std::min<std::chrono::steady_clock::duration>(left, milliseconds(step)));
  return 1;
}

}  // namespace inkveil::store

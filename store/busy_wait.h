// How long a store call waits for a database another process holds locked: one wait per call,
// shared by every statement of it (opening, migrating and writing included), so that a blocked
// save is told within a bound the page can show a warning in.
#pragma once

#include <sqlite3.h>

#include <chrono>

namespace inkveil::store {

inline constexpr std::chrono::milliseconds kBusyBound{1500};

class BusyWait {
 public:
  explicit BusyWait(std::chrono::milliseconds bound = kBusyBound) : bound_(bound) {}

  // The connection's busy handler from now on; this object must outlive it.
  void attach(sqlite3* db);
  // A new call begins: it may wait the whole bound again.
  void restart();

 private:
  static int retry(void* self, int attempts);

  std::chrono::milliseconds bound_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace inkveil::store

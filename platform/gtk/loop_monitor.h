// Measures how long the main loop goes without polling: the longest stretch of dispatching
// (timers, signals, I/O callbacks) since the last reset. A source of the highest priority is
// prepared just before each poll and checked just after it; the time from one check to the next
// prepare is the loop's busy stretch. On a loaded machine part of that stretch is the thread
// waiting for a CPU; the kernel's scheduler statistics tell that part, so it can be left out.
// Test and benchmark use only (the control channel).
#pragma once

#include <glib.h>

#include <chrono>
#include <cstdint>

namespace inkveil::gtk {

class LoopMonitor {
 public:
  // On the main thread.
  LoopMonitor();
  ~LoopMonitor();
  LoopMonitor(const LoopMonitor&) = delete;
  LoopMonitor& operator=(const LoopMonitor&) = delete;

  struct Worst {
    std::chrono::microseconds busy{};       // without the time spent waiting for a CPU
    std::chrono::microseconds busy_wall{};  // as a clock on the wall sees it
  };
  // Since construction or the last reset.
  [[nodiscard]] Worst worst() const { return worst_; }
  void reset() { worst_ = {}; }

 private:
  struct Source;
  struct Moment {
    std::int64_t wall_us = 0;
    std::int64_t cpu_wait_us = 0;  // total so far, for this thread
  };
  [[nodiscard]] Moment now() const;
  static gboolean prepare(GSource* source, gint* timeout);
  static gboolean check(GSource* source);
  static gboolean dispatch(GSource* source, GSourceFunc callback, gpointer data);

  GSourceFuncs funcs_;
  GSource* source_;
  int schedstat_ = -1;  // this thread's /proc schedstat, or -1
  Moment polled_{};     // wall 0 before the first poll
  Worst worst_{};
};

}  // namespace inkveil::gtk

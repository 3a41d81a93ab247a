/*
 * Times the main loop from inside, using a GLib source that is never ready. Its check callback
 * notes the moment polling ended, and its prepare callback on the next iteration measures the time
 * since then and raises the stored maxima.
 */
#include "platform/gtk/loop_monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace inkveil::gtk {

// GLib allocates the source with room for this; it only carries the monitor.
struct LoopMonitor::Source {
  // Must stay the first member, since the GSource pointer from GLib is cast to Source.
  GSource base;
  LoopMonitor* monitor;
};

LoopMonitor::LoopMonitor()
    : funcs_{&LoopMonitor::prepare,
             &LoopMonitor::check,
             &LoopMonitor::dispatch,
             nullptr,
             nullptr,
             nullptr},
      source_(g_source_new(&funcs_, sizeof(Source))),
      schedstat_(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
  // Set before attaching, because the callbacks dereference it.
  reinterpret_cast<Source*>(source_)->monitor = this;
  // Above everything else, so that it is prepared and checked on every iteration.
  g_source_set_priority(source_, G_MININT);
  g_source_attach(source_, nullptr);
}

LoopMonitor::~LoopMonitor() {
  g_source_destroy(source_);
  g_source_unref(source_);
  if (schedstat_ >= 0) close(schedstat_);
}

// schedstat holds "<ns on a CPU> <ns waiting for one> <timeslices>".
LoopMonitor::Moment LoopMonitor::now() const {
  // Reading at offset 0 gets fresh figures from the same descriptor each time. Without the file
  // the wait stays 0, so busy equals busy_wall.
  Moment moment{.wall_us = g_get_monotonic_time()};
  char text[96] = {};
  if (schedstat_ >= 0 && pread(schedstat_, text, sizeof text - 1, 0) > 0) {
    unsigned long long on_cpu = 0;
    unsigned long long waiting = 0;
    if (std::sscanf(text, "%llu %llu", &on_cpu, &waiting) == 2) {
      moment.cpu_wait_us = static_cast<std::int64_t>(waiting / 1000);
    }
  }
  return moment;
}

gboolean LoopMonitor::prepare(GSource* source, gint* timeout) {
  auto& monitor = *reinterpret_cast<Source*>(source)->monitor;
  if (monitor.polled_.wall_us != 0) {
    const Moment done = monitor.now();
    const std::chrono::microseconds wall{done.wall_us - monitor.polled_.wall_us};
    const std::chrono::microseconds waited{done.cpu_wait_us - monitor.polled_.cpu_wait_us};
    monitor.worst_.busy_wall = std::max(monitor.worst_.busy_wall, wall);
    // A 12000 us stretch with 5000 us of waiting counts as 7000 us busy. The two maxima are kept
    // separately and may come from different stretches.
    monitor.worst_.busy = std::max(monitor.worst_.busy, wall - waited);
  }
  *timeout = -1;
  return FALSE;
}

gboolean LoopMonitor::check(GSource* source) {
  auto& monitor = *reinterpret_cast<Source*>(source)->monitor;
  monitor.polled_ = monitor.now();
  return FALSE;
}

gboolean LoopMonitor::dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace inkveil::gtk

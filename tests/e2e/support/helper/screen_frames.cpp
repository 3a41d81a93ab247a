// How often the screen is painted while the pointer moves as a device moves it: XTest relative
// motion, one step every interval, and the X server's damage reports for the root window (which
// the compositing manager paints each composited frame onto), bunched into frames.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

using Clock = std::chrono::steady_clock;

// Damage reports closer together than this belong to one painted frame.
constexpr std::chrono::microseconds kSameFrame{2000};

// Sorts its own copy and takes the element at the rank rounded down: for 5 values and a share of
// 0.95, 0.95 * 4 = 3.8 gives index 3. The empty check comes first because size() - 1 would wrap
// around.
double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

}  // namespace

int run_screen_frames(const char* moves_text, const char* interval_text, const char* dx_text) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int damage_event = 0;
  int damage_error = 0;
  // Also fetches the number at which the extension's events start, which drain needs to recognise
  // a damage report.
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) return 1;
  const Window root = DefaultRootWindow(display);
  // Raw rectangles are reported for each piece of damage without the client having to subtract the
  // earlier damage first, so reports keep coming.
  const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  const long moves = std::strtol(moves_text, nullptr, 10);
  const auto interval = std::chrono::milliseconds(std::strtol(interval_text, nullptr, 10));
  const int dx = static_cast<int>(std::strtol(dx_text, nullptr, 10));

  std::vector<Clock::time_point> frames;
  const auto drain = [&] {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damage_event + XDamageNotify) continue;
      const auto now = Clock::now();
      // The gap is measured from the first report of the last frame, not from the latest report.
      // Reports at 0, 1.5 and 2.5 ms give two frames, at 0 and 2.5 ms.
      if (frames.empty() || now - frames.back() > kSameFrame) frames.push_back(now);
    }
  };
  const auto wait_until = [&](Clock::time_point until) {
    for (;;) {
      // Drained before polling, because events Xlib has already read into its queue would not make
      // the socket readable and poll would sleep over them.
      drain();
      // Rounds down to whole milliseconds, so the wait may end just under 1 ms early.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
  };
  const auto started = Clock::now();
  auto next = started;
  for (long i = 0; i < moves; ++i) {
    // The direction turns every 100 steps so that the pointer swings back and forth: with a dx of
    // 5 it goes 500 units right, then 500 left.
    XTestFakeRelativeMotionEvent(display, i % 200 < 100 ? dx : -dx, 0, CurrentTime);
    XFlush(display);
    // Counted from the planned time and not from now, so a late or early wake-up doesn't add up
    // over the run.
    next += interval;
    wait_until(next);
  }
  const auto ended = Clock::now();
  std::vector<double> gaps;
  // n frames give n - 1 gaps. With fewer than two frames there are none, and both percentiles come
  // out as 0.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    gaps.push_back(std::chrono::duration<double, std::milli>(frames[i] - frames[i - 1]).count());
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << "{\"median_ms\":" << percentile(gaps, 0.5)
      << ",\"p95_ms\":" << percentile(gaps, 0.95) << ",\"frames\":" << frames.size()
      << ",\"seconds\":" << std::chrono::duration<double>(ended - started).count() << "}";
  report(out.str());
  return 0;
}

}  // namespace inkveil::test_helper

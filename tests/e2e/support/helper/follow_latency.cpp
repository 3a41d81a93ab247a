// Moves the pointer as a device would (XTest relative motion, which the server reports as raw
// motion, unlike a warp) and times how long a window takes to catch up with each step, reading
// the window's ConfigureNotify events while the steps are still being sent.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/helper/helper.h"

namespace inkveil::test_helper {
namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Once the last step is sent, how long the window may take to reach it before it counts as lost.
constexpr std::chrono::milliseconds kFinalWait{1000};

std::optional<long> parse_number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 0);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

std::optional<int> window_root_x(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
    return std::nullopt;
  }
  return x;
}

std::optional<int> pointer_x(Display* display) {
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int win_x = 0;
  int win_y = 0;
  unsigned mask = 0;
  if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &win_x,
                    &win_y, &mask) == 0) {
    return std::nullopt;
  }
  return root_x;
}

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

class Follow {
 public:
  Follow(int start_pointer_x, int offset, int dx, int window_x)
      : start_pointer_x_(start_pointer_x), offset_(offset), dx_(dx), last_x_(window_x) {}

  void sent(Clock::time_point at) { sent_.push_back(at); }

  void window_at(int x, Clock::time_point at) {
    if (x == last_x_) return;  // a resize, restack or vertical move: not a step
    last_x_ = x;
    ++window_moves_;
    while (latencies_.size() < sent_.size() && x >= target(latencies_.size())) {
      latencies_.push_back(milliseconds(at - sent_[latencies_.size()]));
    }
  }

  [[nodiscard]] bool caught_up(std::size_t moves) const { return latencies_.size() >= moves; }

  [[nodiscard]] std::string json(std::size_t moves) const {
    std::vector<double> sorted = latencies_;
    std::ranges::sort(sorted);
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << R"({"median_ms": )" << percentile(sorted, 0.5)
        << R"(, "p95_ms": )" << percentile(sorted, 0.95) << R"(, "max_ms": )"
        << (sorted.empty() ? 0.0 : sorted.back()) << R"(, "lost": )" << moves - latencies_.size()
        << R"(, "moves": )" << moves << R"(, "window_moves": )" << window_moves_ << '}';
    return out.str();
  }

 private:
  // The window x at which step i counts as followed.
  [[nodiscard]] long target(std::size_t i) const {
    return start_pointer_x_ + static_cast<long>(i + 1) * dx_ - offset_;
  }

  int start_pointer_x_;
  int offset_;
  int dx_;
  int last_x_;
  int window_moves_ = 0;
  std::vector<Clock::time_point> sent_;
  std::vector<double> latencies_;
};

// Handles every event already received or waiting on the socket, without blocking.
void drain(Display* display, Window window, Follow& follow) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == window) {
      follow.window_at(event.xconfigure.x, Clock::now());
    }
  }
}

// Waits for the X connection to have something to read, at most until deadline.
void wait_readable(Display* display, Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, static_cast<int>(left.count()));
}

}  // namespace

int run_follow_latency(const char* window_arg, const char* moves_arg, const char* interval_arg,
                       const char* dx_arg) {
  const auto window_number = parse_number(window_arg);
  const auto moves = parse_number(moves_arg);
  const auto interval_ms = parse_number(interval_arg);
  const auto dx = parse_number(dx_arg);
  if (!window_number || !moves || !interval_ms || !dx || *moves <= 0 || *interval_ms < 0 ||
      *dx <= 0) {
    std::cerr << "follow-latency <window-xid> <moves> <interval-ms> <dx>, dx > 0\n";
    return 2;
  }
  const DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::cerr << "cannot open the display\n";
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor) == 0) {
    std::cerr << "the display has no XTest\n";
    return 1;
  }
  const auto window = static_cast<Window>(*window_number);
  XSelectInput(display.get(), window, StructureNotifyMask);
  // The selection must be in place before the first step, or its move could go unseen.
  XSync(display.get(), False);
  const auto start_pointer = pointer_x(display.get());
  const auto start_window = window_root_x(display.get(), window);
  if (!start_pointer || !start_window) {
    std::cerr << "cannot read the pointer or the window " << window_arg << '\n';
    return 1;
  }

  Follow follow(*start_pointer, *start_pointer - *start_window, static_cast<int>(*dx),
                *start_window);
  const auto count = static_cast<std::size_t>(*moves);
  const std::chrono::milliseconds interval{*interval_ms};
  const auto begin = Clock::now();
  for (std::size_t i = 0; i < count; ++i) {
    const auto due = begin + static_cast<long>(i) * interval;
    for (;;) {
      drain(display.get(), window, follow);
      if (Clock::now() >= due) break;
      wait_readable(display.get(), due);
    }
    follow.sent(Clock::now());
    XTestFakeRelativeMotionEvent(display.get(), static_cast<int>(*dx), 0, CurrentTime);
    XFlush(display.get());
  }
  const auto deadline = Clock::now() + kFinalWait;
  for (;;) {
    drain(display.get(), window, follow);
    if (follow.caught_up(count) || Clock::now() >= deadline) break;
    wait_readable(display.get(), deadline);
  }
  report(follow.json(count));
  return 0;
}

}  // namespace inkveil::test_helper

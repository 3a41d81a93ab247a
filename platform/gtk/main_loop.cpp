#include "platform/gtk/main_loop.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/gtk/user_data.h"

namespace inkveil::gtk {
namespace {

// Shared by the handle and the GLib source, so either may go first.
struct Ticker {
  std::function<void()> tick;
  guint source = 0;
  bool cancelled = false;
};

using TickerRef = std::shared_ptr<Ticker>;
using Work = std::function<void()>;

gboolean run_tick(gpointer data) {
  // A local reference keeps the callback alive while the tick destroys its own handle.
  const TickerRef ticker = *static_cast<TickerRef*>(data);
  if (!ticker->cancelled) ticker->tick();
  return ticker->cancelled ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

class MainLoopTimer final : public platform::TimerHandle {
 public:
  MainLoopTimer(std::chrono::milliseconds period, std::function<void()> tick)
      : ticker_(std::make_shared<Ticker>(Ticker{.tick = std::move(tick)})) {
    const auto interval = static_cast<guint>(std::max<std::int64_t>(0, period.count()));
    ticker_->source = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &run_tick,
                                         give_user_data(std::make_unique<TickerRef>(ticker_)),
                                         &drop_user_data<TickerRef>);
  }
  ~MainLoopTimer() override {
    ticker_->cancelled = true;
    // Allowed inside the source's own dispatch; GLib frees the data once the tick returns.
    g_source_remove(ticker_->source);
  }
  MainLoopTimer(const MainLoopTimer&) = delete;
  MainLoopTimer& operator=(const MainLoopTimer&) = delete;

 private:
  TickerRef ticker_;
};

gboolean run_once(gpointer data) {
  (*static_cast<Work*>(data))();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<platform::TimerHandle> repeat_on_main_loop(std::chrono::milliseconds period,
                                                           std::function<void()> tick) {
  return std::make_unique<MainLoopTimer>(period, std::move(tick));
}

void call_on_main_loop(std::function<void()> work, std::chrono::milliseconds delay) {
  gpointer data = give_user_data(std::make_unique<Work>(std::move(work)));
  if (delay.count() <= 0) {
    g_idle_add_full(G_PRIORITY_DEFAULT, &run_once, data, &drop_user_data<Work>);
  } else {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &run_once, data,
                       &drop_user_data<Work>);
  }
}

}  // namespace inkveil::gtk

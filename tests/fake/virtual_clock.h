// Main-loop timers in virtual time: nothing fires until a test advances the clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/shell.h"

namespace inkveil::fake {

class VirtualClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  [[nodiscard]] time_point now() const { return state_->now; }

  std::unique_ptr<platform::TimerHandle> repeat_every(std::chrono::milliseconds period,
                                                      std::function<void()> tick) {
    const auto id = state_->next_id++;
    state_->timers.emplace(id, Timer{period, state_->now + period,
                                     std::make_shared<std::function<void()>>(std::move(tick))});
    return std::make_unique<Handle>(state_, id);
  }

  // Moves the clock forward, stopping at every due tick in time order (ties: the older timer
  // first) and running it; ticks may start and cancel timers.
  void advance(std::chrono::milliseconds by) {
    const auto until = state_->now + by;
    while (true) {
      auto next = state_->timers.end();
      for (auto it = state_->timers.begin(); it != state_->timers.end(); ++it) {
        if (it->second.due <= until &&
            (next == state_->timers.end() || it->second.due < next->second.due)) {
          next = it;
        }
      }
      if (next == state_->timers.end()) break;
      state_->now = next->second.due;
      next->second.due += next->second.period;
      const auto tick = next->second.tick;  // alive even if the tick cancels its own timer
      (*tick)();
    }
    state_->now = until;
  }

  [[nodiscard]] std::size_t active_timers() const { return state_->timers.size(); }

 private:
  struct Timer {
    std::chrono::milliseconds period;
    time_point due;
    std::shared_ptr<std::function<void()>> tick;
  };
  struct State {
    time_point now{std::chrono::hours(1)};
    std::uint64_t next_id = 1;
    std::map<std::uint64_t, Timer> timers;
  };
  class Handle final : public platform::TimerHandle {
   public:
    Handle(const std::shared_ptr<State>& state, std::uint64_t id) : state_(state), id_(id) {}
    ~Handle() override {
      if (auto state = state_.lock()) state->timers.erase(id_);
    }

   private:
    std::weak_ptr<State> state_;
    std::uint64_t id_;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace inkveil::fake

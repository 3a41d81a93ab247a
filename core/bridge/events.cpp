/*
 * Keeps track of which window listens to which event and turns an emission into a script run in
 * the listening windows. The subscription map is the shared state: subscribing and unsubscribing
 * edit it, broadcasting only reads it. An emission is encoded once, and the same script goes to
 * each window found by its label.
 */
#include "core/bridge/events.h"

#include <set>

namespace inkveil::bridge {

namespace {

std::string encode(const json& value) {
  std::string text = value.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    safe.push_back(text[i]);
    // In JSON a "<" can only stand inside a string, where \/ still reads as /, so "</b>" becomes
    // "<\/b>" with its value unchanged.
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') safe.push_back('\\');
  }
  return safe;
}

}  // namespace

std::string emit_script(std::string_view event, const json& payload) {
  return "window.__inkveilEmit?.(" + encode(json(std::string(event))) + ", " + encode(payload) +
         ");";
}

std::uint64_t EventHub::subscribe(const std::string& window, const std::string& event) {
  // Ids count up and are not handed out again after a removal, so a stale id cannot end a later
  // subscription.
  const auto id = next_id_++;
  by_id_.emplace(id, Subscription{window, event});
  return id;
}

bool EventHub::unsubscribe(const std::string& window, const std::string& event, std::uint64_t id) {
  const auto it = by_id_.find(id);
  if (it == by_id_.end() || it->second.window != window || it->second.event != event) {
    return false;
  }
  by_id_.erase(it);
  return true;
}

void EventHub::forget_window(std::string_view window) {
  std::erase_if(by_id_, [&](const auto& entry) { return entry.second.window == window; });
}

bool EventHub::has_listener(std::string_view window, std::string_view event) const {
  for (const auto& [id, sub] : by_id_) {
    if (sub.window == window && sub.event == event) return true;
  }
  return false;
}

void EventHub::emit(platform::Desktop& desktop, std::string_view event, const json& payload) const {
  // A set, because one window may hold several subscriptions to the same event.
  std::set<std::string, std::less<>> windows;
  for (const auto& [id, sub] : by_id_) {
    if (sub.event == event) windows.insert(sub.window);
  }
  if (windows.empty()) return;
  const auto script = emit_script(event, payload);
  for (const auto& label : windows) {
    if (auto* window = desktop.find_window(label)) (void)window->evaluate_script(script);
  }
}

}  // namespace inkveil::bridge

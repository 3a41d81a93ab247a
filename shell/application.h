// The native half assembled over a desktop: state objects, the command table, the start-up hook.
#pragma once

#include <memory>
#include <string_view>

#include "platform/shell.h"
#include "shell/bridge/call.h"

namespace inkveil {

struct AppState;

class Application {
 public:
  explicit Application(platform::Desktop& desktop);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start-up hook: runs once, after the overlay window exists.
  platform::Status start();

  // The bridge's single entry: every page message lands here.
  void handle(const bridge::Call& call, const bridge::Reply& reply);

  // A window's page started loading a new document: its event subscriptions end.
  void page_reset(std::string_view label);

  AppState& state();

 private:
  platform::Desktop& desktop_;
  std::unique_ptr<AppState> state_;
};

}  // namespace inkveil

#include "shell/application.h"

#include "shell/app_context.h"
#include "shell/app_state.h"
#include "shell/bridge/builtin_commands.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "shell/windows.h"

namespace inkveil {
namespace {

platform::Status create_auxiliary_window(platform::Desktop& desktop,
                                         const platform::WindowConfig& config, bool ignore_mouse) {
  auto window = desktop.create_window(config);
  if (!window) return platform::fail("cannot create window " + config.label + ": " + window.error());
  if (auto set = (*window)->set_ignore_mouse(ignore_mouse); !set) {
    return platform::fail("cannot set mouse input of window " + config.label + ": " + set.error());
  }
  return {};
}

}  // namespace

Application::Application(platform::Desktop& desktop)
    : desktop_(desktop), state_(std::make_unique<AppState>()) {
  bridge::add_builtin_commands(state_->commands, desktop_, state_->events);
  add_shell_commands(state_->commands, desktop_);
}

Application::~Application() = default;

platform::Status Application::start() {
  if (load_settings(desktop_).start_minimized) {
    if (auto* overlay = desktop_.find_window(kMainLabel)) (void)overlay->hide();
  }
  if (auto made = create_auxiliary_window(desktop_, cursor_highlight_window_config(), true); !made) {
    return made;
  }
  if (auto made = create_auxiliary_window(desktop_, cursor_circle_highlight_window_config(), true);
      !made) {
    return made;
  }
  if (auto made = create_auxiliary_window(desktop_, timer_toast_window_config(), false); !made) {
    return made;
  }
  return {};
}

void Application::handle(const bridge::Call& call, const bridge::Reply& reply) {
  state_->commands.dispatch(call, reply);
}

void Application::page_reset(std::string_view label) { state_->events.forget_window(label); }

AppState& Application::state() { return *state_; }

}  // namespace inkveil

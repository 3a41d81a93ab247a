/*
 * Wires the application together and runs it from start to quit. The constructor fills the
 * dispatcher and the tray's actions with entries that act on the objects in state_; start then
 * creates the auxiliary windows, the tray, the countdown and the shortcuts, returning early if a
 * window or the tray fails. Afterwards page calls enter through handle and remote actions through
 * perform, which hands several of them to the tray's own actions. Quitting moves through
 * quit_stage_: the overlay page is asked to save, and its answer or the deadline, whichever comes
 * first, leads to finish_quit, which answers the waiting callers and ends the main loop.
 */
#include "shell/application.h"

#include <utility>

#include "core/bridge/builtin_commands.h"
#include "core/settings.h"
#include "highlights/highlight_commands.h"
#include "pointer_modes/pointer_mode_commands.h"
#include "shell/app_context.h"
#include "shell/app_state.h"
#include "shell/global_shortcuts.h"
#include "shell/highlight_shortcut.h"
#include "shell/overlay_commands.h"
#include "shell/overlay_window.h"
#include "shell/recovery_commands.h"
#include "shell/recovery_file.h"
#include "shell/shell_commands.h"
#include "shell/shortcut_commands.h"
#include "shell/windows.h"
#include "shell/workspace_commands.h"
#include "tray/countdown.h"
#include "tray/quit_saving.h"
#include "tray/timer_commands.h"
#include "tray/timer_control.h"
#include "tray/timer_toast.h"
#include "tray/tray_menu.h"
#include "tray/tray_menu_dispatch.h"
#include "tray/tray_setup.h"

namespace inkveil {
namespace {

// The overlay page's save hook; a page without it has nothing to save.
platform::Result<std::filesystem::path> workspace_database(const platform::Desktop& desktop) {
  // A missing folder is passed on as a failed result for the store to deal with; it does not stop
  // the constructor.
  auto folder = desktop.data_dir();
  if (!folder) return platform::fail("no data folder: " + folder.error());
  return *folder / store::kDatabaseName;
}

std::string before_quit_script() {
  // The page gets less than the full timeout, so that it can still hand over its drawings before
  // quit_deadline_ fires.
  const auto budget = (kQuitSaveTimeout - kQuitHandOverTime).count();
  return "return await window.__inkveilBeforeQuit?.({budgetMs: " + std::to_string(budget) +
         "}) ?? true";
}

platform::Status create_auxiliary_window(platform::Desktop& desktop,
                                         const platform::WindowConfig& config, bool ignore_mouse) {
  auto window = desktop.create_window(config);
  if (!window)
    return platform::fail("cannot create window " + config.label + ": " + window.error());
  if (auto set = (*window)->set_ignore_mouse(ignore_mouse); !set) {
    return platform::fail("cannot set mouse input of window " + config.label + ": " + set.error());
  }
  return {};
}

// The tray items that show the overlay's state: the pass-through check, and moving on only while
// there is another monitor to move to.
void show_overlay_state(platform::Desktop& desktop, const OverlayWindow& overlay,
                        platform::Menu* menu) {
  // The menu is null until the tray is built.
  if (menu == nullptr) return;
  (void)menu->set_checked(kPassThroughId, overlay.passing_through());
  (void)menu->set_enabled(kNextMonitorId, desktop.monitors().size() > 1);
}

}  // namespace

// Only registers and connects; windows, tray and shortcuts wait for start. Many entries keep
// references or pointers into state_, which is on the heap and so stays at one address for the
// application's life.
Application::Application(platform::Desktop& desktop, ErrorSink errors, DesktopKeyOwner key_owner)
    : desktop_(desktop), errors_(std::move(errors)), state_(std::make_unique<AppState>(desktop)) {
  bridge::add_builtin_commands(state_->commands, desktop_, state_->events);
  add_shell_commands(state_->commands, desktop_, state_->settings);
  add_timer_commands(state_->commands, tray_context());
  add_page_export_commands(state_->commands, state_->exports, errors_);
  // Must be set before add_workspace_commands dereferences it. The worker gets its way back to the
  // main loop through the desktop alone, so that function does not depend on this object.
  state_->workspace = std::make_unique<store::StoreWorker>(
      std::make_unique<store::WorkspaceStore>(workspace_database(desktop_)),
      [&desktop = desktop_](std::function<void()> work) {
        desktop.post_to_main_loop(std::move(work));
      });
  add_workspace_commands(state_->commands, *state_->workspace, state_->settings);
  add_recovery_commands(state_->commands, desktop_);
  add_overlay_commands(state_->commands, state_->overlay);
  add_shortcut_commands(state_->commands, state_->shortcuts);
  add_desktop_binding_commands(state_->commands, state_->shortcuts, std::move(key_owner));
  state_->tray_menu_actions.quit = [this] { request_quit(); };
  auto& overlay = state_->overlay;
  state_->tray_menu_actions.toggle_overlay = [&overlay] { (void)overlay.toggle(); };
  state_->tray_menu_actions.show_overlay = [&overlay] { overlay.show_and_focus(); };
  state_->tray_menu_actions.more.emplace(kPassThroughId, [this, &overlay] {
    (void)overlay.toggle_pass_through();
    // A menu toggles its own check mark; a refused change must show the real state again.
    show_overlay_state(desktop_, overlay, state_->tray.menu.get());
  });
  state_->tray_menu_actions.more.emplace(kNextMonitorId,
                                         [&overlay] { (void)overlay.move_to_next_monitor(); });
  // The two highlights are different types, so the loop goes through pointers to their shared
  // base. Each handler copies the pointer, not the loop variable's reference.
  for (HighlightState* highlight :
       {static_cast<HighlightState*>(&state_->cursor_highlight),
        static_cast<HighlightState*>(&state_->cursor_circle_highlight)}) {
    add_highlight_commands(state_->commands, *highlight);
    // The tray item switches at once: a menu click cannot bounce.
    state_->tray_menu_actions.more.emplace(highlight->kind().tray_item,
                                           [highlight] { highlight->toggle(); });
  }
  add_pointer_mode_commands(state_->commands, state_->pointer_modes);
  // Goes through the member function, not straight to the modes, so that a refusal is reported to
  // the user.
  state_->tray_menu_actions.more.emplace(kPointerModeTrayItem, [this] { cycle_pointer_mode(); });
}

Application::~Application() {
  // The main loop ended some other way while the page was still saving.
  if (quit_stage_ == QuitStage::saving) {
    errors_(
        "quit before the overlay page confirmed the drawings were stored; drawings since its "
        "last save may be lost");
  }
  // Before the rest of the state goes, which queued answers may use. A store stuck in the file
  // system (a FIFO put in the database's place) must not keep the app from quitting.
  if (state_->workspace && !state_->workspace->stop(store::kStoreStopBound)) {
    errors_("the drawings' store did not finish within " +
            std::to_string(store::kStoreStopBound.count() / 1000) +
            " s; quitting without it (every save it reported is on disk)");
  }
}

// The order matters: the bindings are loaded before the tray that shows them, and the tray is
// built before anything that updates its menu. A failed window or tray ends the start there, with
// the later steps not done.
platform::Status Application::start() {
  if (state_->settings.current().start_minimized) {
    if (auto* overlay = desktop_.find_window(kMainLabel)) (void)overlay->hide();
  }
  state_->overlay.cover_pointer_monitor();
  state_->overlay.follow_monitor_changes();
  if (auto made = create_auxiliary_window(desktop_, cursor_highlight_window_config(), true);
      !made) {
    return made;
  }
  if (auto made = create_auxiliary_window(desktop_, cursor_circle_highlight_window_config(), true);
      !made) {
    return made;
  }
  if (auto made = create_auxiliary_window(desktop_, timer_toast_window_config(), false); !made) {
    return made;
  }
  // Read before build_tray, which takes the bindings, and before register_all further down.
  state_->shortcuts.load(errors_);
  if (auto built = build_tray(tray_context(), state_->shortcuts.bindings(),
                              [this](const std::string& id) {
                                dispatch_tray_menu(tray_context(), state_->tray_menu_actions, id);
                              });
      !built) {
    return built;
  }
  state_->overlay.on_change(
      [this] { show_overlay_state(desktop_, state_->overlay, state_->tray.menu.get()); });
  // The listener hears only of later changes, so the menu is set once to the present state.
  show_overlay_state(desktop_, state_->overlay, state_->tray.menu.get());
  state_->tray.countdown_pass = start_countdown(tray_context());
  state_->shortcuts.register_all(
      global_shortcuts(desktop_, state_->overlay, state_->events,
                       {highlight_shortcut(desktop_, state_->cursor_highlight),
                        highlight_shortcut(desktop_, state_->cursor_circle_highlight),
                        pointer_mode_shortcut(desktop_, [this] { cycle_pointer_mode(); })}),
      errors_);
  state_->shortcuts.on_change([this] { shortcuts_changed(); });
  return {};
}

// The call just dispatched may be the one by which the page began to listen, so a waiting event is
// tried right after it.
void Application::handle(const bridge::Call& call, const bridge::Reply& reply) {
  state_->commands.dispatch(call, reply);
  if (pending_overlay_event_) emit_pending_overlay_event();
}

// quit and export-page keep done and answer it later, when the outcome is known; the other actions
// are finished by perform_now and answered before this returns. An export without a file is
// refused at once.
void Application::perform(const RemoteAction& action, bool just_started,
                          std::function<void(platform::Status)> done) {
  if (action.name == "quit") return quit_for(std::move(done));
  if (action.name != "export-page") return done(perform_now(action, just_started));
  if (!action.file) return done(platform::fail("export-page needs a FILE"));
  state_->exports.request(desktop_, state_->events, *action.file, std::move(done));
}

platform::Status Application::perform_now(const RemoteAction& action, bool just_started) {
  const auto& name = action.name;
  if (name == "timer") {
    // Missing minutes count as 0 and go through the same range check as a given number.
    const auto minutes = action.minutes.value_or(0);
    if (minutes < kMinTimerMinutes || minutes > kMaxTimerMinutes) {
      return platform::fail("timer takes whole minutes from " + std::to_string(kMinTimerMinutes) +
                            " to " + std::to_string(kMaxTimerMinutes) + ", not " +
                            std::to_string(minutes));
    }
    // Widened before the multiplication, so that the product is worked out in 64 bits: 5 minutes
    // become 300.
    return start_timer_with_toast(tray_context(), std::int64_t{minutes} * 60);
  }
  // Just after a start the overlay may already be visible, and toggling would then hide it, so it
  // is shown instead.
  if (name == "toggle" && just_started) {
    state_->overlay.show_and_focus();
    return {};
  }
  // A page that has just started may not listen yet, and an event sent now would reach nobody. The
  // event is kept until handle finds a listener; only one is kept, so a later one replaces it.
  // With a listener in place, the action goes on to the tray item below.
  if ((name == "shortcuts" || name == "settings") && just_started &&
      !state_->events.has_listener(kMainLabel, "show-" + name)) {
    state_->overlay.show_and_focus();
    pending_overlay_event_ = "show-" + name;
    return {};
  }
  static constexpr std::pair<std::string_view, std::string_view> kTrayItems[] = {
      {"toggle", kToggleId},
      {"toggle-ring", kCursorHighlightToggleId},
      {"toggle-disc", kCursorCircleToggleId},
      {"shortcuts", kShortcutsId},
      {"settings", kSettingsId},
      {"timer-reset", kTimerResetId},
      {"quit", kQuitId},
  };
  // No tray item runs these with an outcome: a desktop's own key binding needs the refusal.
  if (name == "pass-through") return state_->overlay.toggle_pass_through();
  if (name == "next-monitor") return state_->overlay.move_to_next_monitor();
  if (name == "pointer-mode") return state_->pointer_modes.cycle();
  if (name == "timer-pause") {
    auto& tray = state_->tray;
    return pause_timer(tray.timer, tray.timer_menu, tray.tray);
  }
  // Success here means that the tray action was dispatched; it reports no outcome of its own.
  for (const auto& [action_name, item] : kTrayItems) {
    if (name != action_name) continue;
    dispatch_tray_menu(tray_context(), state_->tray_menu_actions, item);
    return {};
  }
  return platform::fail("unknown action " + name);
}

void Application::emit_pending_overlay_event() {
  if (!state_->events.has_listener(kMainLabel, *pending_overlay_event_)) return;
  // Cleared before it is sent, so the event goes out once even if sending leads back into handle.
  const auto event = std::exchange(pending_overlay_event_, std::nullopt);
  state_->events.emit(desktop_, *event, nullptr);
}

std::size_t Application::message_size_limit(std::string_view command) const {
  return state_->commands.size_limit(command);
}

void Application::page_reset(std::string_view label) {
  state_->events.forget_window(label);
  // A page that went away while recording a shortcut must not leave the shortcuts dead.
  if (label == kMainLabel) state_->shortcuts.set_suspended(false);
}

// The caller is queued before request_quit, which may finish at once when there is no overlay
// window and then answers everyone in the queue. If a quit is already under way, request_quit does
// nothing and this caller waits with the others.
void Application::quit_for(std::function<void(platform::Status)> done) {
  if (quit_stage_ == QuitStage::done) return done({});
  quit_callers_.push_back(std::move(done));
  request_quit();
}

void Application::request_quit() {
  if (quit_stage_ != QuitStage::none) return;
  auto* overlay = desktop_.find_window(kMainLabel);
  // Without the window there is no page to ask, so the quit goes ahead as a clean one.
  if (overlay == nullptr) {
    finish_quit(0);
    return;
  }
  // Set before the script is called, because quit_answered ignores an answer in any other stage.
  quit_stage_ = QuitStage::saving;
  show_quit_saving(tray_context());
  // The page hands over what it could not store before this; past it, the page itself is stuck.
  quit_deadline_ = desktop_.repeat_every(kQuitSaveTimeout, [this] {
    quit_unsaved("the overlay page did not answer within " +
                 std::to_string(kQuitSaveTimeout.count() / 1000) +
                 " s; drawings not stored since its last save are lost");
  });
  // The answer can arrive after this object is gone. The weak pointer has then expired, and the
  // callback returns without touching this.
  overlay->call_script(before_quit_script(), [this, alive = std::weak_ptr<const bool>(alive_)](
                                                 const platform::Result<nlohmann::json>& answer) {
    if (!alive.expired()) quit_answered(answer);
  });
}

// Three kinds of answer: true means the drawings are stored, a string is the drawings themselves,
// handed over to be kept in the recovery file, and anything else, such as false or a script error,
// counts as not stored.
void Application::quit_answered(const platform::Result<nlohmann::json>& answer) {
  // An answer that comes after the deadline has already ended the quit is dropped.
  if (quit_stage_ != QuitStage::saving) return;
  if (answer && *answer == true) return finish_quit(0);
  if (!answer || !answer->is_string()) {
    return quit_unsaved("the overlay page could not say whether the drawings were stored: " +
                        (answer ? answer->dump() : answer.error()));
  }
  auto path = recovery_file_path(desktop_);
  if (!path) {
    return quit_unsaved("drawings not stored, and there is nowhere to keep them: " + path.error());
  }
  if (auto kept = keep_recovery(*path, answer->get_ref<const std::string&>()); !kept) {
    return quit_unsaved("drawings not stored, and they cannot be kept: " + kept.error());
  }
  // Keeping the drawings still counts as an unsaved quit, so the status and the callers' answers
  // say so.
  quit_unsaved("drawings not stored are kept in " + path->string() +
               "; the next start offers to restore them");
}

void Application::quit_unsaved(const std::string& why) {
  errors_(why);
  finish_quit(kQuitUnsavedStatus, why);
}

void Application::finish_quit(int status, const std::string& why) {
  // The deadline and the page's answer can both lead here; the first one decides the status.
  if (quit_stage_ == QuitStage::done) return;
  quit_stage_ = QuitStage::done;
  quit_deadline_.reset();
  // Answered before the loop ends, so that `--quit` exits with the outcome, not just the request.
  for (auto& done : std::exchange(quit_callers_, {})) {
    done(status == 0 ? platform::Status{} : platform::fail(why));
  }
  desktop_.quit(status);
}

void Application::shortcuts_changed() {
  auto& shortcuts = state_->shortcuts;
  if (auto& menu = state_->tray.menu) {
    for (const auto& [action, accelerator] : shortcuts.bindings()) {
      // Shortcuts without a tray item give an empty id and are skipped.
      const auto item = tray_item_of_shortcut(action);
      if (!item.empty()) (void)menu->set_accelerator(item, accelerator_display_name(accelerator));
    }
  }
  // Sent whether or not there is a menu, so the pages learn of the new bindings either way.
  state_->events.emit(desktop_, kShortcutsChangedEvent, shortcuts.describe());
}

void Application::cycle_pointer_mode() {
  // A mode that cannot show says why once, where the user looks: a notification.
  if (auto cycled = state_->pointer_modes.cycle(); !cycled) {
    errors_(cycled.error());
    desktop_.notify("Pointer modes", cycled.error());
  }
}

TrayContext Application::tray_context() { return {desktop_, state_->events, state_->tray}; }

AppState& Application::state() { return *state_; }

}  // namespace inkveil

// The native half assembled over a desktop: state objects, the command table, the start-up hook.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/call.h"
#include "platform/shell.h"
#include "shell/command_line.h"
#include "shell/desktop_binding_commands.h"
#include "shell/global_shortcuts.h"

namespace inkveil {

struct AppState;
struct TrayContext;

// How long Quit waits for the drawings to be stored, retrying a blocked write meanwhile.
inline constexpr std::chrono::milliseconds kQuitSaveTimeout{10'000};
// The part of it the page keeps for handing over what is still unsaved, and the file written.
inline constexpr std::chrono::milliseconds kQuitHandOverTime{1'000};
// The exit status of a quit that could not store every drawing (they are in the recovery file,
// or, when even that failed, said on stderr).
inline constexpr int kQuitUnsavedStatus = 3;

class Application {
 public:
  // errors receives the start-up lines of refused global shortcuts; key_owner says whether the
  // desktop binds the global keys (the settings show the lines to paste then).
  explicit Application(platform::Desktop& desktop, ErrorSink errors = write_to_stderr,
                       DesktopKeyOwner key_owner = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start-up hook: runs once, after the overlay window exists.
  platform::Status start();

  // The bridge's single entry: every page message lands here.
  void handle(const bridge::Call& call, const bridge::Reply& reply);
  // The most bytes of message text the command takes, checked before its message is parsed.
  [[nodiscard]] std::size_t message_size_limit(std::string_view command) const;

  // A window's page started loading a new document: its event subscriptions end.
  void page_reset(std::string_view label);

  // Quits without losing a drawing: the overlay page stores what is pending, retrying a blocked
  // write, while the overlay and the tray say "Saving…"; the event loop then ends with status 0.
  // What the page could not store within kQuitSaveTimeout goes to the recovery file instead,
  // named on stderr, and the status is kQuitUnsavedStatus. Without the overlay it quits at once;
  // a request while one is pending does nothing more.
  void request_quit();

  // An action from the command line or the session bus, by its name in kRemoteActions. When
  // this instance was just started for it, "toggle" brings the overlay up (it was not there
  // before), and an event for the overlay page waits until the page listens for it. done gets
  // the outcome once: at once, for an export when its file is written or refused, and for a quit
  // when it ends (a failure names where the unsaved drawings went).
  void perform(const RemoteAction& action, bool just_started,
               std::function<void(platform::Status)> done);

  AppState& state();

 private:
  TrayContext tray_context();
  // The actions that finish at once.
  platform::Status perform_now(const RemoteAction& action, bool just_started);
  // `--quit` from another process: its done gets the quit's outcome once the quit ends.
  void quit_for(std::function<void(platform::Status)> done);
  void quit_unsaved(const std::string& why);
  void finish_quit(int status, const std::string& why = {});
  // The page's answer to the quit: true, or the recovery file's text.
  void quit_answered(const platform::Result<nlohmann::json>& answer);
  void emit_pending_overlay_event();
  // The tray's key hints and every page follow a changed shortcut.
  void shortcuts_changed();
  // The pointer mode key and tray item: the next mode, or why it cannot show.
  void cycle_pointer_mode();

  enum class QuitStage { none, saving, done };

  platform::Desktop& desktop_;
  ErrorSink errors_;
  std::unique_ptr<AppState> state_;
  QuitStage quit_stage_ = QuitStage::none;
  std::unique_ptr<platform::TimerHandle> quit_deadline_;
  std::vector<std::function<void(platform::Status)>> quit_callers_;
  std::optional<std::string> pending_overlay_event_;
  // A late answer of the page finds this gone once the application is.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace inkveil

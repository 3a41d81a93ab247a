// Process entry: checks the embedded page, then runs the single-instance GTK shell around the core.
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/product.h"
#include "core/session_plan.h"
#include "core/settings.h"
#include "platform/gtk/app_runner.h"
#include "platform/gtk/control_channel.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/page_resources.h"
#include "platform/gtk/session_probe.h"
#include "shell/app_context.h"
#include "shell/app_state.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/desktop_bindings.h"
#include "shell/instance_id.h"

namespace {

constexpr int kContextFailureStatus = 101;
constexpr int kUsageStatus = 2;

std::string_view environment(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? value : "";
}

// The combinations the running app would take: settings.json's, else the defaults. Read without
// a desktop: printing bindings needs no display.
inkveil::ShortcutBindings configured_bindings() {
  const auto file =
      std::filesystem::path(g_get_user_data_dir()) / std::string(inkveil::kAppId) / "settings.json";
  inkveil::AppSettings settings;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    const auto text = inkveil::read_file(file, inkveil::kSettingsReadLimit);
    auto parsed = text ? inkveil::parse_settings(*text) : std::unexpected(text.error());
    if (!parsed) {
      std::cerr << "inkveil: " << file.string() << " is not usable (" << parsed.error()
                << "); the default keys are printed\n";
    } else {
      settings = std::move(*parsed);
    }
  }
  std::vector<std::string> lines;
  auto bindings = inkveil::resolve_shortcut_bindings(settings.shortcuts, lines);
  for (const auto& line : settings.warnings) std::cerr << "inkveil: " << line << '\n';
  for (const auto& line : lines) std::cerr << "inkveil: " << line << '\n';
  return bindings;
}

// The path the printed bindings run: this very program, however it was started.
std::string program_path(const char* argv0) {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : program.string();
}

int print_bindings(std::string_view flavour, const char* argv0) {
  const auto syntax = inkveil::parse_binding_syntax(flavour);
  if (!syntax) return kUsageStatus;
  std::cout << inkveil::desktop_binding_lines(*syntax, configured_bindings(), program_path(argv0));
  return 0;
}

// Everything the first activation builds; torn down in reverse once the main loop ends.
class Session {
 public:
  Session(const inkveil::AppContext& context, const inkveil::SessionPlan& plan,
          inkveil::DesktopKeyOwner key_owner)
      : context_(context), plan_(plan), key_owner_(std::move(key_owner)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { stop(); }

  inkveil::platform::Status start(inkveil::gtk::QuitFunction quit) {
    const char* devtools = g_getenv("INKVEIL_DEVTOOLS");
    desktop_ = std::make_unique<inkveil::gtk::GtkDesktop>(inkveil::gtk::DesktopOptions{
        .app_id = context_.app_id,
        .content_security_policy = context_.content_security_policy,
        .developer_extras = devtools != nullptr && std::string(devtools) == "1",
        .quit = std::move(quit),
    });
    auto control = inkveil::gtk::ControlChannel::from_environment(*desktop_);
    if (!control) return std::unexpected(control.error());
    control_ = std::move(*control);
    if (auto main = desktop_->create_window(context_.main_window); !main) {
      return std::unexpected(main.error());
    }
    application_ =
        std::make_unique<inkveil::Application>(*desktop_, inkveil::write_to_stderr, key_owner_);
    desktop_->set_page_handlers({
        .call = [app = application_.get()](
                    const inkveil::bridge::Call& call,
                    const inkveil::bridge::Reply& reply) { app->handle(call, reply); },
        .reset = [app = application_.get()](std::string_view label) { app->page_reset(label); },
        .size_limit = [app = application_.get()](
                          std::string_view command) { return app->message_size_limit(command); },
    });
    if (auto started = application_->start(); !started) return started;
    // Only the instance that starts says it: a later launch hands its command line over.
    std::cerr << inkveil::session_line(plan_) << '\n';
    for (const auto& note : plan_.notes) std::cerr << "inkveil: " << note << '\n';
    return {};
  }

  void act(const inkveil::gtk::ActionCall& call, bool just_started, inkveil::gtk::ActionDone done) {
    if (!application_) return done(inkveil::platform::fail("not started"));
    application_->perform({.name = call.name, .minutes = call.value, .file = call.text},
                          just_started, std::move(done));
  }

  void reactivate() {
    if (application_) application_->state().overlay.show_and_focus();
  }

  // A signal quits like the tray's Quit: the overlay page saves first.
  void interrupt() {
    if (application_) {
      application_->request_quit();
    } else if (desktop_) {
      desktop_->quit(0);
    }
  }

  void stop() {
    control_.reset();
    if (desktop_) desktop_->set_page_handlers({});
    application_.reset();
    desktop_.reset();
  }

 private:
  const inkveil::AppContext& context_;
  const inkveil::SessionPlan& plan_;
  inkveil::DesktopKeyOwner key_owner_;
  std::unique_ptr<inkveil::gtk::GtkDesktop> desktop_;
  std::unique_ptr<inkveil::gtk::ControlChannel> control_;
  std::unique_ptr<inkveil::Application> application_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const auto command_line = inkveil::parse_command_line(args);
  if (!command_line) {
    std::cerr << "inkveil: " << command_line.error() << '\n';
    return kUsageStatus;
  }
  if (command_line->mode == inkveil::CommandLine::Mode::help) {
    std::cout << inkveil::help_text();
    return 0;
  }
  if (command_line->mode == inkveil::CommandLine::Mode::version) {
    std::cout << inkveil::kProductName << ' ' << inkveil::kVersion << '\n';
    return 0;
  }
  if (command_line->mode == inkveil::CommandLine::Mode::print_bindings) {
    return print_bindings(command_line->bindings_for, argv[0]);
  }

  const auto facts = inkveil::gtk::probe_session();
  const auto plan = inkveil::plan_session(facts);
  if (command_line->mode == inkveil::CommandLine::Mode::diagnose) {
    std::cout << inkveil::session_table(facts, plan);
    return 0;
  }

  // Before GTK starts. Under a Wayland session the shell runs through XWayland, where keep-above
  // and window positions work, unless the compositor keeps nothing above native windows and
  // offers layer-shell: then GTK speaks Wayland and the overlay is a layer surface.
  gdk_set_allowed_backends(plan.layer_shell ? "wayland" : "x11");
  // No accessibility bus helper is left behind.
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  // The web view hands its frames to GTK in shared memory, drawn on the CPU. Where WebKit cannot
  // share GPU buffers (a missing or unsuitable render device, some proprietary drivers) it would
  // otherwise fall back to an older path that paints the transparent overlay opaque white,
  // hiding the screen. A 2D drawing surface needs no GPU.
  g_setenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1", FALSE);

  const auto context = inkveil::build_app_context(
      [](std::string_view name) { return inkveil::gtk::page_asset_exists(name); });
  if (!context) {
    std::cerr << "inkveil: " << context.error() << '\n';
    return kContextFailureStatus;
  }

  Session session(
      *context, plan,
      {.syntax = inkveil::desktop_key_owner(facts, plan), .program = program_path(argv[0])});
  inkveil::gtk::AppLifecycle lifecycle{
      .start =
          [&session](inkveil::gtk::QuitFunction quit) { return session.start(std::move(quit)); },
      .reactivate = [&session] { session.reactivate(); },
      .act =
          [&session](const inkveil::gtk::ActionCall& call, bool just_started,
                     inkveil::gtk::ActionDone done) {
            session.act(call, just_started, std::move(done));
          },
      .interrupt = [&session] { session.interrupt(); },
      .stop = [&session] { session.stop(); },
  };
  inkveil::gtk::RunOptions options{
      .instance_id = inkveil::instance_id(
          context->app_id, std::string(environment("XDG_DATA_HOME")), g_get_home_dir()),
      .actions = {},
      .action = std::nullopt,
      .quit_action = "quit",
  };
  for (const auto& spec : inkveil::kRemoteActions) {
    options.actions.push_back({.name = std::string(spec.name),
                               .takes_int = spec.takes_minutes,
                               .takes_string = spec.takes_file});
  }
  if (const auto& action = command_line->action) {
    std::optional<std::string> file;
    if (action->file) {
      // The running instance has a working folder of its own: it gets the full path.
      std::error_code error;
      auto full = std::filesystem::absolute(*action->file, error);
      if (error) {
        std::cerr << "inkveil: cannot use " << *action->file << ": " << error.message() << '\n';
        return kUsageStatus;
      }
      file = full.lexically_normal().string();
    }
    options.action = inkveil::gtk::ActionCall{
        .name = action->name, .value = action->minutes, .text = std::move(file)};
  }
  return inkveil::gtk::run_single_instance(options, lifecycle, argv[0]);
}

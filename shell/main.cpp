// Process entry: checks the embedded page, then runs the single-instance GTK shell around the core.
#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/app_runner.h"
#include "platform/gtk/control_channel.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/page_resources.h"
#include "shell/app_context.h"
#include "shell/application.h"
#include "shell/overlay_window.h"

namespace {

constexpr int kContextFailureStatus = 101;

// Everything the first activation builds; torn down in reverse once the main loop ends.
class Session {
 public:
  explicit Session(const inkveil::AppContext& context) : context_(context) {}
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
    application_ = std::make_unique<inkveil::Application>(*desktop_);
    desktop_->set_page_handlers({
        .call = [app = application_.get()](
                    const inkveil::bridge::Call& call,
                    const inkveil::bridge::Reply& reply) { app->handle(call, reply); },
        .reset = [app = application_.get()](std::string_view label) { app->page_reset(label); },
        .size_limit = [app = application_.get()](
                          std::string_view command) { return app->message_size_limit(command); },
    });
    return application_->start();
  }

  void reactivate() {
    if (desktop_) inkveil::show_and_focus_main_window(*desktop_);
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
  std::unique_ptr<inkveil::gtk::GtkDesktop> desktop_;
  std::unique_ptr<inkveil::gtk::ControlChannel> control_;
  std::unique_ptr<inkveil::Application> application_;
};

}  // namespace

int main(int argc, char** argv) {
  // Before GTK starts: under Wayland the shell runs through XWayland, where keep-above and
  // window positions work; no accessibility bus helper is left behind.
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  // The web view hands its frames to GTK in shared memory, drawn on the CPU. Where WebKit cannot
  // share GPU buffers (a missing or unsuitable render device, some proprietary drivers) it would
  // otherwise fall back to an older path that paints the transparent overlay opaque white,
  // hiding the screen. A 2D drawing surface needs no GPU.
  g_setenv("WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1", FALSE);
  gdk_set_allowed_backends("x11");

  const auto context = inkveil::build_app_context(
      [](std::string_view name) { return inkveil::gtk::page_asset_exists(name); });
  if (!context) {
    std::cerr << "inkveil: " << context.error() << '\n';
    return kContextFailureStatus;
  }

  Session session(*context);
  inkveil::gtk::AppLifecycle lifecycle{
      .start =
          [&session](inkveil::gtk::QuitFunction quit) { return session.start(std::move(quit)); },
      .reactivate = [&session] { session.reactivate(); },
      .interrupt = [&session] { session.interrupt(); },
      .stop = [&session] { session.stop(); },
  };
  return inkveil::gtk::run_single_instance(context->app_id, lifecycle, argc, argv);
}

// One labelled window: a GTK toplevel holding a web view that shows the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/layer_shell.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/page_handlers.h"
#include "platform/gtk/signal_connection.h"
#include "platform/shell.h"

namespace inkveil::gtk {

// What a new web view is made from: related to an existing view (sharing its web process), or
// in the given context when there is none yet.
struct WebViewSource {
  WebKitWebContext* context = nullptr;
  WebKitWebView* related = nullptr;
  WebKitSettings* settings = nullptr;
};

class ShellWindow final : public platform::Window {
 public:
  // handlers must outlive the window.
  ShellWindow(platform::WindowConfig config, const WebViewSource& source,
              const PageHandlers& handlers);
  ~ShellWindow() override;
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  [[nodiscard]] const std::string& label() const override { return config_.label; }
  [[nodiscard]] platform::Result<bool> is_visible() const override;
  platform::Status show() override;
  platform::Status load_page() override;
  platform::Status hide() override;
  platform::Status focus() override;
  platform::Status set_window_background(platform::Rgba colour) override;
  platform::Status set_page_background(platform::Rgba colour) override;
  platform::Status set_ignore_mouse(bool ignore) override;
  platform::Status evaluate_script(const std::string& script) override;
  void call_script(const std::string& body,
                   std::function<void(platform::Result<nlohmann::json>)> answer) override;
  platform::Status move_physical(int x, int y) override;
  platform::Status move(int x, int y) override;
  [[nodiscard]] int scale_factor() const override;
  platform::Status cover(const platform::ScreenRect& area) override;
  platform::Status set_accept_focus(bool accept) override;

  // Runs after this window came to the front (shown, focused, or given the focus by the window
  // manager), for windows that must stay above it.
  void set_on_raised(std::function<void()> on_raised) { on_raised_ = std::move(on_raised); }
  // Puts the window on top of the stack, if it is shown.
  void raise() const;

  // False once the toplevel is destroyed (closed by the user); every operation then fails.
  [[nodiscard]] bool alive() const { return window_ != nullptr; }
  [[nodiscard]] GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
  [[nodiscard]] WebKitWebView* web_view() const { return view_; }
  [[nodiscard]] const platform::WindowConfig& config() const { return config_; }
  [[nodiscard]] platform::Rgba window_background() const { return window_background_; }
  [[nodiscard]] bool ignores_mouse() const { return ignore_mouse_; }
  [[nodiscard]] bool accepts_focus() const { return accept_focus_; }

 private:
  void build_toplevel();
  void build_web_view(const WebViewSource& source);
  void cover_monitor();
  void apply_input_shape() const;
  platform::Status require_alive() const;

  static gboolean clear(cairo_t* cr);
  void destroyed();
  void raised() const;
  static gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type);
  void web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason);

  platform::WindowConfig config_;
  // Set where the window is a layer-shell surface (GTK on a Wayland compositor offering it).
  std::optional<LayerRole> layer_;
  const PageHandlers& handlers_;
  PageBridge bridge_;
  ToplevelPtr window_;
  WebKitWebView* view_ = nullptr;  // owned by window_
  // Cancelled when the window goes: script calls still waiting then answer with an error.
  GObjectPtr<GCancellable> script_calls_ = adopt(g_cancellable_new());
  platform::Rgba window_background_{};
  bool ignore_mouse_ = false;
  bool accept_focus_ = true;
  int crash_reloads_ = 0;
  bool page_requested_ = false;
  std::function<void()> on_raised_;
  // Last, so that they are disconnected before anything they reach is gone.
  std::vector<SignalConnection> signals_;
};

}  // namespace inkveil::gtk

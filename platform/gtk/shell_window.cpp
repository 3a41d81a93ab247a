#include "platform/gtk/shell_window.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <utility>

#include "core/product.h"
#include "platform/gtk/file_chooser.h"
#include "platform/gtk/key_forwarding.h"
#include "platform/gtk/main_loop.h"
#include "platform/gtk/page_resources.h"
#include "platform/gtk/page_script_call.h"
#include "platform/gtk/signal_connection.h"
#include "platform/gtk/web_rendering.h"
#include "platform/gtk/x11_focus.h"
#include "platform/gtk/x11_time.h"

namespace inkveil::gtk {
namespace {

constexpr int kMaxCrashReloads = 3;

GdkRGBA to_gdk(platform::Rgba colour) {
  return GdkRGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0};
}

// The page may only navigate within itself; anything else would inherit the bridge.
bool allowed_navigation(std::string_view uri) {
  return uri.starts_with(kPageOriginPrefix) || uri.starts_with("about:");
}

}  // namespace

ShellWindow::ShellWindow(platform::WindowConfig config, const WebViewSource& source,
                         const PageHandlers& handlers)
    : config_(std::move(config)),
      layer_(layer_shell_in_use() ? std::optional(layer_role(config_)) : std::nullopt),
      handlers_(handlers),
      bridge_(config_.label, handlers),
      accept_focus_(config_.focus_on_show) {
  build_toplevel();
  build_web_view(source);
  // Realized at once, hidden or not: the window exists on the X server from the start.
  gtk_widget_realize(window_.get());
  if (!config_.load_later) (void)load_page();
  if (config_.visible) (void)show();
}

platform::Status ShellWindow::load_page() {
  if (auto ok = require_alive(); !ok) return ok;
  if (page_requested_) return {};
  page_requested_ = true;
  webkit_web_view_load_uri(view_, kPageUrl);
  return {};
}

ShellWindow::~ShellWindow() {
  g_cancellable_cancel(script_calls_.get());
  if (!window_) return;
  // Teardown is not a user close: the core may already be gone, so no callback may reach it.
  signals_.clear();
}

void ShellWindow::build_toplevel() {
  // A layer surface is made from a toplevel; the compositor, not the window, decides its stacking.
  window_.reset(gtk_window_new(config_.popup && !layer_ ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = gtk_window();
  if (layer_) make_layer_surface(window, *layer_);
  const std::string title = config_.title.empty() ? std::string(kProductName) : config_.title;
  gtk_window_set_title(window, title.c_str());
  // The role lets X tools (xprop, xdotool --role) find each window by its label.
  gtk_window_set_role(window, config_.label.c_str());
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, config_.keep_above ? TRUE : FALSE);
  if (config_.skip_taskbar) {
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
  }
  if (!config_.focus_on_show) {
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_window_set_accept_focus(window, FALSE);
  }
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_.get()))) {
    gtk_widget_set_visual(window_.get(), visual);
  }
  gtk_widget_set_app_paintable(window_.get(), TRUE);

  if (config_.maximized && layer_) {
    gtk_window_set_resizable(window, FALSE);  // anchored to all edges: the output's size
  } else if (config_.maximized) {
    gtk_window_set_resizable(window, FALSE);
    cover_monitor();
  } else if (config_.width > 0 && config_.height > 0 && layer_) {
    // A layer surface anchored to a corner takes its size from the widget, not a default size.
    gtk_widget_set_size_request(window_.get(), config_.width, config_.height);
  } else if (config_.width > 0 && config_.height > 0) {
    gtk_window_set_default_size(window, config_.width, config_.height);
  }

  GtkWidget* widget = window_.get();
  signals_.push_back(connect(widget, "draw", [](GtkWidget*, cairo_t* cr) { return clear(cr); }));
  for (const char* shown : {"realize", "map"}) {
    signals_.push_back(connect(widget, shown, [this](GtkWidget*) { apply_input_shape(); }));
  }
  signals_.push_back(connect(widget, "destroy", [this](GtkWidget*) { destroyed(); }));
  signals_.push_back(connect(widget, "focus-in-event", [this](GtkWidget*, GdkEvent*) -> gboolean {
    raised();
    return FALSE;
  }));
}

// Without a window manager "maximised" does nothing, so the window is placed over the monitor.
void ShellWindow::cover_monitor() {
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) {
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    gtk_window_move(gtk_window(), area.x, area.y);
    gtk_widget_set_size_request(window_.get(), area.width, area.height);
  }
  gtk_window_maximize(gtk_window());
}

void ShellWindow::build_web_view(const WebViewSource& source) {
  GtkWidget* view = nullptr;
  if (source.related != nullptr) {
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", source.related,
                                   "user-content-manager", bridge_.manager(), "settings",
                                   source.settings, nullptr));
  } else {
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", source.context,
                                   "user-content-manager", bridge_.manager(), "settings",
                                   source.settings, nullptr));
  }
  view_ = WEBKIT_WEB_VIEW(view);
  const GdkRGBA clear = shown_page_background({0, 0, 0, 0});
  webkit_web_view_set_background_color(view_, &clear);
  paint_view_through_image(view_);
  if (!config_.focus_on_show) gtk_widget_set_can_focus(view, FALSE);
  // The toplevel takes the floating reference; the view lives as long as the window.
  gtk_container_add(GTK_CONTAINER(window_.get()), view);

  signals_.push_back(connect(view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent event) {
    // From the commit on, the old document is gone together with its subscriptions.
    if (event == WEBKIT_LOAD_COMMITTED && handlers_.reset) handlers_.reset(config_.label);
  }));
  signals_.push_back(connect(view, "button-press-event", [](GtkWidget* pressed, GdkEvent*) {
    // The page's tooltip is out of date once its control is used: what the click opens (a panel
    // under the pointer, a file chooser) would stay under it until the pointer leaves.
    gtk_widget_set_tooltip_text(pressed, nullptr);
    return gboolean{FALSE};
  }));
  signals_.push_back(connect(
      view, "run-file-chooser",
      [window = gtk_window()](WebKitWebView* chooser_view, WebKitFileChooserRequest* request) {
        return run_file_chooser(chooser_view, request, window);
      }));
  signals_.push_back(connect(view, "decide-policy", &decide_policy));
  signals_.push_back(
      connect(view, "web-process-terminated",
              [this](WebKitWebView* ended, WebKitWebProcessTerminationReason reason) {
                web_process_terminated(ended, reason);
              }));
}

platform::Status ShellWindow::require_alive() const {
  if (!window_) return platform::fail("window " + config_.label + " was closed");
  return {};
}

platform::Result<bool> ShellWindow::is_visible() const {
  if (auto ok = require_alive(); !ok) return std::unexpected(ok.error());
  return gtk_widget_get_visible(window_.get()) != FALSE;
}

platform::Status ShellWindow::show() {
  if (auto ok = require_alive(); !ok) return ok;
  if (layer_ == LayerRole::off) {
    return platform::fail(
        "the pointer highlights are off on the layer-shell path of Wayland for now (see inkveil "
        "--diagnose)");
  }
  if (layer_) set_layer_keyboard(gtk_window(), accept_focus_ && !config_.popup);
  (void)load_page();
  gtk_widget_show_all(window_.get());
  // A popup that took the focus would take the keyboard from the overlay.
  if (accept_focus_ && !config_.popup) {
    gtk_window_present_with_time(gtk_window(), x_server_time(window_.get()));
    // The page's keys go to the focused widget: the view, not the bare window.
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    settle_key_forwarding(view_);
  }
  raised();
  return {};
}

platform::Status ShellWindow::hide() {
  if (auto ok = require_alive(); !ok) return ok;
  gtk_widget_hide(window_.get());
  return {};
}

platform::Status ShellWindow::focus() {
  if (auto ok = require_alive(); !ok) return ok;
  if (!accept_focus_) {
    raised();
    return {};
  }
  gtk_window_present_with_time(gtk_window(), x_server_time(window_.get()));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  raised();
  return {};
}

void ShellWindow::raised() const {
  if (on_raised_) on_raised_();
}

void ShellWindow::raise() const {
  if (!window_ || !gtk_widget_get_visible(window_.get())) return;
  if (GdkWindow* gdk_window = gtk_widget_get_window(window_.get())) gdk_window_raise(gdk_window);
}

platform::Status ShellWindow::set_window_background(platform::Rgba colour) {
  if (auto ok = require_alive(); !ok) return ok;
  // Kept as the window's state; what shows is the view's background (see clear).
  window_background_ = colour;
  return {};
}

platform::Status ShellWindow::set_page_background(platform::Rgba colour) {
  if (auto ok = require_alive(); !ok) return ok;
  const GdkRGBA rgba = shown_page_background(to_gdk(colour));
  webkit_web_view_set_background_color(view_, &rgba);
  return {};
}

platform::Status ShellWindow::set_ignore_mouse(bool ignore) {
  if (auto ok = require_alive(); !ok) return ok;
  ignore_mouse_ = ignore;
  apply_input_shape();
  return {};
}

platform::Status ShellWindow::evaluate_script(const std::string& script) {
  if (auto ok = require_alive(); !ok) return ok;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return {};
}

void ShellWindow::call_script(const std::string& body,
                              std::function<void(platform::Result<nlohmann::json>)> answer) {
  if (auto ok = require_alive(); !ok) {
    call_on_main_loop(
        [answer = std::move(answer), error = ok.error()] { answer(platform::fail(error)); });
    return;
  }
  call_page_function(view_, script_calls_.get(), body, std::move(answer));
}

// GTK places windows in logical pixels.
platform::Status ShellWindow::move_physical(int x, int y) {
  if (auto ok = require_alive(); !ok) return ok;
  if (layer_) return {};  // the compositor places layer surfaces by their anchors
  const int scale = scale_factor();
  gtk_window_move(gtk_window(), x / scale, y / scale);
  return {};
}

platform::Status ShellWindow::move(int x, int y) {
  if (auto ok = require_alive(); !ok) return ok;
  if (layer_) return {};
  gtk_window_move(gtk_window(), x, y);
  return {};
}

int ShellWindow::scale_factor() const {
  if (!window_) return 1;
  return std::max(1, gtk_widget_get_scale_factor(window_.get()));
}

// GTK places and sizes windows in logical pixels.
platform::Status ShellWindow::cover(const platform::ScreenRect& area) {
  if (auto ok = require_alive(); !ok) return ok;
  const int scale = scale_factor();
  const auto logical = [scale](int value) {
    return value >= 0 ? value / scale : -((-value + scale - 1) / scale);
  };
  if (layer_) {
    // Anchored to all edges, the surface takes the output's size.
    set_layer_output(gtk_window(), area);
    return {};
  }
  const int width = std::max(1, area.width / scale);
  const int height = std::max(1, area.height / scale);
  GtkWindow* window = gtk_window();
  // A window manager keeps a maximised window where it is: let go, move, then maximise there.
  if (config_.maximized) gtk_window_unmaximize(window);
  gtk_widget_set_size_request(window_.get(), width, height);
  gtk_window_resize(window, width, height);
  gtk_window_move(window, logical(area.x), logical(area.y));
  if (config_.maximized) gtk_window_maximize(window);
  return {};
}

platform::Status ShellWindow::set_accept_focus(bool accept) {
  if (auto ok = require_alive(); !ok) return ok;
  accept_focus_ = accept;
  GtkWindow* window = gtk_window();
  if (layer_) set_layer_keyboard(window, accept && !config_.popup);
  gtk_window_set_accept_focus(window, accept ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, accept ? TRUE : FALSE);
  if (!accept) release_keyboard_focus(window_.get());
  return {};
}

// An empty input shape lets every click through; no shape restores normal input.
void ShellWindow::apply_input_shape() const {
  GdkWindow* gdk_window = gtk_widget_get_window(window_.get());
  if (gdk_window == nullptr) return;  // applied again on realize
  if (ignore_mouse_) {
    const CairoRegionPtr empty(cairo_region_create());
    gdk_window_input_shape_combine_region(gdk_window, empty.get(), 0, 0);
  } else {
    gdk_window_input_shape_combine_region(gdk_window, nullptr, 0, 0);
  }
}

// The web view covers the whole window and paints the same background colour itself; painting
// it here as well would lay it on twice (0.8 black over 0.8 black dims to 96 %, not 80 %). The
// window only clears its pixels so that the view's colour is the one that shows.
gboolean ShellWindow::clear(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

void ShellWindow::destroyed() {
  g_cancellable_cancel(script_calls_.get());
  // GTK is destroying it already; only forget it.
  (void)window_.release();
  view_ = nullptr;
  if (handlers_.reset) handlers_.reset(config_.label);
}

gboolean ShellWindow::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && allowed_navigation(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void ShellWindow::web_process_terminated(WebKitWebView* view,
                                         WebKitWebProcessTerminationReason reason) {
  if (handlers_.reset) handlers_.reset(config_.label);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  std::cerr << "inkveil: the web process of window " << config_.label << " ended\n";
  // An overlay without its page is an invisible dead area: bring the page back, a few times.
  if (crash_reloads_ < kMaxCrashReloads) {
    ++crash_reloads_;
    webkit_web_view_load_uri(view, kPageUrl);
  }
}

}  // namespace inkveil::gtk

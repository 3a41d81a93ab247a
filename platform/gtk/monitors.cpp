#include "platform/gtk/monitors.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>

#include "platform/gtk/main_loop.h"

namespace inkveil::gtk {
namespace {

platform::ScreenRect physical(const GdkRectangle& area, int scale) {
  return {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

struct Pending {
  std::function<void()> on_change;
  bool queued = false;
};

// GDK reports one change several ways (added, removed, screen resized, monitors changed);
// every signal queues the same single report.
void queue_report(gpointer data) {
  auto& weak = *static_cast<std::weak_ptr<Pending>*>(data);
  const auto pending = weak.lock();
  if (!pending || pending->queued) return;
  pending->queued = true;
  call_on_main_loop([weak] {
    const auto alive = weak.lock();
    if (!alive) return;
    alive->queued = false;
    if (alive->on_change) alive->on_change();
  });
}

void on_screen_signal(GdkScreen*, gpointer data) { queue_report(data); }
void on_display_signal(GdkDisplay*, GdkMonitor*, gpointer data) { queue_report(data); }

class GtkMonitorWatch final : public platform::MonitorWatch {
 public:
  explicit GtkMonitorWatch(std::function<void()> on_change)
      : pending_(std::make_shared<Pending>(Pending{std::move(on_change)})),
        weak_(std::make_unique<std::weak_ptr<Pending>>(pending_)) {
    display_ = gdk_display_get_default();
    screen_ = gdk_screen_get_default();
    if (screen_ != nullptr) {
      screen_handlers_[0] =
          g_signal_connect(screen_, "monitors-changed", G_CALLBACK(&on_screen_signal), weak_.get());
      screen_handlers_[1] =
          g_signal_connect(screen_, "size-changed", G_CALLBACK(&on_screen_signal), weak_.get());
    }
    if (display_ != nullptr) {
      display_handlers_[0] =
          g_signal_connect(display_, "monitor-added", G_CALLBACK(&on_display_signal), weak_.get());
      display_handlers_[1] = g_signal_connect(display_, "monitor-removed",
                                              G_CALLBACK(&on_display_signal), weak_.get());
    }
  }
  ~GtkMonitorWatch() override {
    for (const gulong id : screen_handlers_) {
      if (id != 0) g_signal_handler_disconnect(screen_, id);
    }
    for (const gulong id : display_handlers_) {
      if (id != 0) g_signal_handler_disconnect(display_, id);
    }
  }
  GtkMonitorWatch(const GtkMonitorWatch&) = delete;
  GtkMonitorWatch& operator=(const GtkMonitorWatch&) = delete;

 private:
  std::shared_ptr<Pending> pending_;
  // The signals' user data: a queued report finds the watch gone through it.
  std::unique_ptr<std::weak_ptr<Pending>> weak_;
  GdkDisplay* display_ = nullptr;
  GdkScreen* screen_ = nullptr;
  std::array<gulong, 2> screen_handlers_{};
  std::array<gulong, 2> display_handlers_{};
};

}  // namespace

std::vector<platform::Monitor> list_monitors() {
  std::vector<platform::Monitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    // GDK gives logical pixels; on X11 one scale factor holds for the whole screen.
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    GdkRectangle geometry;
    GdkRectangle work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    // On X11 the model is the RandR output's name.
    const char* model = gdk_monitor_get_model(monitor);
    monitors.push_back({.name = model != nullptr ? model : "",
                        .geometry = physical(geometry, scale),
                        .work_area = physical(work_area, scale),
                        .scale = scale,
                        .primary = gdk_monitor_is_primary(monitor) != FALSE});
  }
  return monitors;
}

std::unique_ptr<platform::MonitorWatch> watch_monitor_changes(std::function<void()> on_change) {
  return std::make_unique<GtkMonitorWatch>(std::move(on_change));
}

}  // namespace inkveil::gtk

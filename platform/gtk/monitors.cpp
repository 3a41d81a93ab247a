/*
 * Lists the monitors in physical pixels and reports changes to them. A watch connects to the
 * screen and display signals, and each signal asks for a report on a later main-loop turn. The
 * queued flag, shared through Pending, merges a burst of signals into one callback, which receives
 * no details, so a listener has to list the monitors again.
 */
#include "platform/gtk/monitors.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gtk/main_loop.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

// At scale 2 a 1920x1080 area at (1920, 0) becomes 3840x2160 at (3840, 0).
platform::ScreenRect physical(const GdkRectangle& area, int scale) {
  return {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

// Owned by the watch alone; signals and queued calls hold it weakly, so destroying the watch
// silences a report already queued.
struct Pending {
  std::function<void()> on_change;
  bool queued = false;
};

// GDK reports one change several ways (added, removed, screen resized, monitors changed);
// every signal queues the same single report. A queued report finds the watch gone through weak.
void queue_report(const std::weak_ptr<Pending>& weak) {
  const auto pending = weak.lock();
  if (!pending || pending->queued) return;
  pending->queued = true;
  call_on_main_loop([weak] {
    const auto alive = weak.lock();
    if (!alive) return;
    // Cleared before the callback, so a change signalled while it runs queues a new report instead
    // of being lost. The local reference keeps the callback alive even if it destroys the watch.
    alive->queued = false;
    if (alive->on_change) alive->on_change();
  });
}

class GtkMonitorWatch final : public platform::MonitorWatch {
 public:
  explicit GtkMonitorWatch(std::function<void()> on_change)
      : pending_(std::make_shared<Pending>(Pending{std::move(on_change)})) {
    const std::weak_ptr<Pending> weak = pending_;
    // Without a default screen or display the matching signals are simply not connected, and the
    // watch still constructs.
    if (GdkScreen* screen = gdk_screen_get_default()) {
      for (const char* signal : {"monitors-changed", "size-changed"}) {
        signals_.push_back(connect(screen, signal, [weak](GdkScreen*) { queue_report(weak); }));
      }
    }
    if (GdkDisplay* display = gdk_display_get_default()) {
      for (const char* signal : {"monitor-added", "monitor-removed"}) {
        signals_.push_back(
            connect(display, signal, [weak](GdkDisplay*, GdkMonitor*) { queue_report(weak); }));
      }
    }
  }

 private:
  std::shared_ptr<Pending> pending_;
  std::vector<SignalConnection> signals_;
};

}  // namespace

std::vector<platform::Monitor> list_monitors() {
  std::vector<platform::Monitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  // No display gives an empty list, not an error.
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
    // GDK may have no model for a monitor; the name is then empty.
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

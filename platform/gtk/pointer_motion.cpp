/*
 * Reads the pointer's position on request and calls back on raw device motion. The state sits in a
 * Watchers object that PointerMotion owns and that each Watch refers to weakly, so a watch may
 * outlive its PointerMotion. The first watch selects raw motion on the root window and installs a
 * GDK event filter; removing the last one withdraws both. The filter runs the callbacks for each
 * matching event, passing no coordinates: a callback that needs them asks position().
 */
#include "platform/gtk/pointer_motion.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include <array>
#include <string>
#include <vector>

namespace inkveil::gtk {

struct PointerMotion::Watchers {
  Display* display = nullptr;  // null: not an X display
  int xi_opcode = -1;          // -1: no XInput extension
  bool selected = false;
  // Counts up and is never reused, so an id copied before a round of callbacks cannot match a
  // watch added during it.
  int next_id = 0;
  std::map<int, std::function<void()>> callbacks;

  static GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data);
  // Xlib defines Status as a macro, hence the spelled-out type.
  std::expected<void, std::string> select_raw_motion(bool on);
  void remove(int id);
};

namespace {

class Watch final : public platform::MotionWatch {
 public:
  Watch(std::weak_ptr<PointerMotion::Watchers> watchers, int id)
      : watchers_(std::move(watchers)), id_(id) {}
  ~Watch() override {
    // Once PointerMotion is gone the lock fails and there is nothing left to remove.
    if (auto watchers = watchers_.lock()) watchers->remove(id_);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  std::weak_ptr<PointerMotion::Watchers> watchers_;
  int id_;
};

}  // namespace

GdkFilterReturn PointerMotion::Watchers::on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto& self = *static_cast<Watchers*>(data);
  const auto* event = static_cast<XEvent*>(native);
  // The opcode is compared too, because event type numbers are unique only within one extension.
  if (event->type != GenericEvent || event->xcookie.extension != self.xi_opcode ||
      event->xcookie.evtype != XI_RawMotion) {
    return GDK_FILTER_CONTINUE;
  }
  // A callback may drop its own watch or another one.
  std::vector<int> ids;
  ids.reserve(self.callbacks.size());
  for (const auto& [id, callback] : self.callbacks) ids.push_back(id);
  for (const int id : ids) {
    // Looked up again for each id, since an earlier callback may have erased it.
    if (const auto it = self.callbacks.find(id); it != self.callbacks.end()) {
      // Runs a copy: if the callback drops its own watch, the map entry is destroyed while the
      // call is still going on.
      auto callback = it->second;
      callback();
    }
  }
  return GDK_FILTER_REMOVE;
}

// GDK keeps its own XInput selection on the root window for all devices; this one is for the
// master devices, a separate selection that leaves GDK's alone.
std::expected<void, std::string> PointerMotion::Watchers::select_raw_motion(bool on) {
  std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
  // With on false the mask stays all zero, which is how XInput withdraws a selection.
  if (on) XISetMask(bits.data(), XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
  GdkDisplay* gdk_display = gdk_x11_lookup_xdisplay(display);
  // Without the trap an X error would end the program. The pop waits for the server's verdict, so
  // the error belongs to this request.
  gdk_x11_display_error_trap_push(gdk_display);
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  if (const int error = gdk_x11_display_error_trap_pop(gdk_display); error != 0) {
    return platform::fail("the X server refused raw pointer motion (error " +
                          std::to_string(error) + ")");
  }
  // The null window makes the filter see the events of the whole application. Checking the old
  // value of selected keeps it from being installed twice; a refusal above returns before the
  // filter or the flag changes.
  if (on && !selected) gdk_window_add_filter(nullptr, &Watchers::on_x_event, this);
  if (!on && selected) gdk_window_remove_filter(nullptr, &Watchers::on_x_event, this);
  selected = on;
  return {};
}

void PointerMotion::Watchers::remove(int id) {
  callbacks.erase(id);
  if (callbacks.empty() && selected) (void)select_raw_motion(false);
}

PointerMotion::PointerMotion() : watchers_(std::make_shared<Watchers>()) {
  GdkDisplay* display = gdk_display_get_default();
  // On Wayland, display stays null, and both position and watch answer with an error.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  watchers_->display = gdk_x11_display_get_xdisplay(display);
  int event = 0;
  int error = 0;
  int opcode = 0;
  if (XQueryExtension(watchers_->display, "XInputExtension", &opcode, &event, &error)) {
    watchers_->xi_opcode = opcode;
  }
}

PointerMotion::~PointerMotion() {
  if (watchers_->selected) (void)watchers_->select_raw_motion(false);
}

platform::Result<platform::Point> PointerMotion::position() const {
  Display* display = watchers_->display;
  if (display == nullptr) return platform::fail("no X display");
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int buttons = 0;
  // False: the pointer is on another screen of the display.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                     &window_x, &window_y, &buttons)) {
    return platform::fail("the pointer is on another screen");
  }
  return platform::Point{root_x, root_y};
}

platform::Result<std::unique_ptr<platform::MotionWatch>> PointerMotion::watch(
    std::function<void()> on_motion) {
  if (watchers_->display == nullptr) return platform::fail("no X display");
  if (watchers_->xi_opcode < 0) return platform::fail("the X server has no XInput extension");
  if (!watchers_->selected) {
    // Selected before the callback is stored, so a refusal leaves no entry behind.
    if (auto selected = watchers_->select_raw_motion(true); !selected)
      return std::unexpected(selected.error());
  }
  const int id = watchers_->next_id++;
  watchers_->callbacks.emplace(id, std::move(on_motion));
  return std::make_unique<Watch>(watchers_, id);
}

}  // namespace inkveil::gtk

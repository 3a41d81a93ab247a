// The pointer modes' canvas on X11: an override-redirect window with an alpha channel over the
// pointer's monitor, with an empty input shape, painted with cairo. Only the area that changed
// between two pictures is painted again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gtk/control_wheel.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/screen_beneath.h"
#include "platform/gtk/signal_connection.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class PointerSurface final : public platform::PointerSurface {
 public:
  // Fails off X11 and where the screen has no alpha channel to paint with.
  static platform::Result<std::unique_ptr<PointerSurface>> create(
      std::function<void(int)> on_wheel);
  explicit PointerSurface(GtkWidget* window, std::function<void(int)> on_wheel);
  ~PointerSurface() override;
  PointerSurface(const PointerSurface&) = delete;
  PointerSurface& operator=(const PointerSurface&) = delete;

  platform::Status paint(const platform::PointerPicture& picture) override;
  void hide() override;

 private:
  gboolean draw(cairo_t* cr);
  void place(const platform::ScreenRect& monitor);
  void damage(const platform::ScreenRect& area);
  // Reads what lies beneath the lens; true when it differs from the last read.
  bool read_lens(const platform::PointerPicture& picture);

  GtkWidget* window_;
  std::vector<SignalConnection> signals_;
  platform::PointerPicture picture_;
  bool shown_ = false;
  platform::ScreenRect placed_{};
  CairoSurfacePtr lens_;
  platform::ScreenRect lens_area_{};
  std::unique_ptr<ScreenBeneath> beneath_;
  std::unique_ptr<ControlWheel> wheel_;
};

}  // namespace inkveil::gtk

#include "platform/gtk/app_indicator_tray.h"

#include <iostream>
#include <string_view>

#include "core/product.h"

// An indicator that never falls back to an XEmbed status icon. Off X11 (a Wayland display) that
// icon cannot exist: each change of it would log a GTK critical, four a second while a finished
// countdown blinks. It says once instead that there is no tray host.
struct InkveilQuietIndicator {
  AppIndicator parent;
};
struct InkveilQuietIndicatorClass {
  AppIndicatorClass parent_class;
};
G_DEFINE_TYPE(InkveilQuietIndicator, inkveil_quiet_indicator, APP_INDICATOR_TYPE)

namespace {

// The library asks again each time the tray host goes away; saying it once is enough.
GtkStatusIcon* no_status_icon(AppIndicator* indicator) {
  static constexpr const char* kSaid = "inkveil-said-no-tray-host";
  if (g_object_get_data(G_OBJECT(indicator), kSaid) == nullptr) {
    g_object_set_data(G_OBJECT(indicator), kSaid, GINT_TO_POINTER(1));
    std::cerr << "inkveil: no tray host (StatusNotifierWatcher) on the session bus: no tray icon "
                 "until one starts; the shortcuts and the command line still work\n";
  }
  return nullptr;
}

}  // namespace

static void inkveil_quiet_indicator_class_init(InkveilQuietIndicatorClass* klass) {
  auto* indicator_class = APP_INDICATOR_CLASS(klass);
  indicator_class->fallback = no_status_icon;
  indicator_class->unfallback = nullptr;
}
static void inkveil_quiet_indicator_init(InkveilQuietIndicator*) {}

namespace inkveil::gtk {
namespace {

// Read by type name: the X11 backend's header brings Xlib's macros (Status) along.
bool x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && std::string_view(G_OBJECT_TYPE_NAME(display)) == "GdkX11Display";
}

// Tells hosts how wide the label may grow, so the panel does not jump every second.
constexpr const char* kLabelGuide = "00:00";

}  // namespace

platform::Result<std::unique_ptr<AppIndicatorTray>> AppIndicatorTray::create(
    const std::string& id, const platform::Image& icon, GtkTrayMenu& menu) {
  auto files = TrayIconFiles::create();
  if (!files) return std::unexpected(files.error());
  auto name = files->name_for(icon);
  if (!name) return std::unexpected(name.error());
  auto tray = std::make_unique<AppIndicatorTray>(Key{}, std::move(*files));
  if (x11_display()) {
    tray->indicator_ = adopt(app_indicator_new_with_path(id.c_str(), name->c_str(),
                                                         APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                         tray->files_.folder().c_str()));
  } else {
    // What app_indicator_new_with_path sets, on the type without the X11-only fallback.
    tray->indicator_ = adopt(APP_INDICATOR(g_object_new(
        inkveil_quiet_indicator_get_type(), "id", id.c_str(), "category", "ApplicationStatus",
        "icon-name", name->c_str(), "icon-theme-path", tray->files_.folder().c_str(), nullptr)));
  }
  if (!tray->indicator_) return platform::fail("the tray service refused the icon");
  // The item's title is none of ours to give: the library exports the application name when it
  // has no title (an empty one counts as none), which is the program's name unless it is set.
  // Nothing else of the app reads that name; its windows and notifications name themselves.
  if (const char* app_name = g_get_application_name(); app_name != nullptr && *app_name != '\0') {
    g_set_application_name("");
  }
  app_indicator_set_menu(tray->indicator_.get(), menu.gtk_menu());
  app_indicator_set_status(tray->indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
  tray->registration_ =
      std::make_unique<TrayRegistration>(tray->indicator_.get(), indicator_item_path(id));
  return tray;
}

AppIndicatorTray::AppIndicatorTray(Key, TrayIconFiles files) : files_(std::move(files)) {}

AppIndicatorTray::~AppIndicatorTray() = default;

platform::Status AppIndicatorTray::set_title(const std::string& text) {
  app_indicator_set_label(indicator_.get(), text.c_str(), kLabelGuide);
  return {};
}

platform::Status AppIndicatorTray::remove_title() {
  app_indicator_set_label(indicator_.get(), nullptr, nullptr);
  return {};
}

platform::Status AppIndicatorTray::set_icon(const platform::Image& icon) {
  auto name = files_.name_for(icon);
  if (!name) return std::unexpected(name.error());
  const std::string description(kProductName);
  app_indicator_set_icon_full(indicator_.get(), name->c_str(), description.c_str());
  return {};
}

}  // namespace inkveil::gtk

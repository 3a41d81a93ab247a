#include "platform/gtk/app_indicator_tray.h"

#include "core/product.h"

namespace inkveil::gtk {
namespace {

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
  tray->indicator_ = adopt(app_indicator_new_with_path(id.c_str(), name->c_str(),
                                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                       tray->files_.folder().c_str()));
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

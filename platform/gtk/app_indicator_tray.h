// The tray icon as a StatusNotifierItem (libayatana-appindicator): icon, menu and a text label.
// Without a StatusNotifierWatcher on the session bus the library falls back to an XEmbed icon,
// which shows no label; off X11 there is no such icon, and one line on stderr says so. The service
// never says where the icon is.
#pragma once

#include <libayatana-appindicator/app-indicator.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/tray_icon_files.h"
#include "platform/gtk/tray_registration.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class AppIndicatorTray final : public platform::Tray {
  struct Key {
    explicit Key() = default;
  };

 public:
  // id names the item on the bus; menu must outlive the tray.
  static platform::Result<std::unique_ptr<AppIndicatorTray>> create(const std::string& id,
                                                                    const platform::Image& icon,
                                                                    GtkTrayMenu& menu);
  AppIndicatorTray(Key, TrayIconFiles files);
  ~AppIndicatorTray() override;
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;

  platform::Status set_title(const std::string& text) override;
  platform::Status remove_title() override;
  platform::Status set_icon(const platform::Image& icon) override;
  [[nodiscard]] std::optional<platform::ScreenRect> screen_rect() const override {
    return std::nullopt;
  }

 private:
  TrayIconFiles files_;  // declared first: the indicator's icons live there until it is gone
  GObjectPtr<AppIndicator> indicator_;
  std::unique_ptr<TrayRegistration> registration_;  // declared after the indicator it watches
};

}  // namespace inkveil::gtk

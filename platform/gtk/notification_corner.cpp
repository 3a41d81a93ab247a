/*
 * Finds the screen corner where a notification server shows its bubbles by searching the name it
 * reports for known fragments from a fixed table; an empty or unmatched name gives unknown.
 */
#include "platform/gtk/notification_corner.h"

#include <algorithm>
#include <utility>

namespace inkveil::gtk {
namespace {

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  const auto lower = [](char c) {
    // Folds ASCII letters only, so the result does not depend on the locale and UTF-8 bytes pass
    // through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return !std::ranges::search(text, part, {}, lower, lower).empty();
}

}  // namespace

platform::NotificationCorner notification_corner_of(std::string_view server_name) {
  using platform::NotificationCorner;
  // The servers' own names and where they show by default.
  constexpr std::pair<std::string_view, NotificationCorner> kServers[] = {
      {"dunst", NotificationCorner::top_right},
      {"xfce", NotificationCorner::top_right},  // "Xfce Notify Daemon"
      {"notify-osd", NotificationCorner::top_right},
      {"mako", NotificationCorner::top_right},
      {"swaync", NotificationCorner::top_right},
      {"swaynotificationcenter", NotificationCorner::top_right},
      {"lxqt", NotificationCorner::top_right},
      {"gnome-shell", NotificationCorner::top_centre},
      {"plasma", NotificationCorner::bottom_right},
  };
  if (server_name.empty()) return NotificationCorner::unknown;
  // The first entry found anywhere in the name wins, so table order decides when a name contains
  // more than one.
  for (const auto& [name, corner] : kServers) {
    if (contains_ignoring_case(server_name, name)) return corner;
  }
  return NotificationCorner::unknown;
}

}  // namespace inkveil::gtk

// Which kind of desktop session the app starts in, and the path each part takes there: the
// overlay, the global shortcuts and the pointer highlights. Pure: the facts come from the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkveil {

enum class SessionKind { none, x11, wayland_gnome, wayland_kde, wayland_other };

// What the environment and the compositor say.
struct SessionFacts {
  std::string session_type;     // XDG_SESSION_TYPE
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string x_display;        // DISPLAY
  std::string current_desktop;  // XDG_CURRENT_DESKTOP, colon-separated
  std::string backend;          // INKVEIL_BACKEND: "", "x11" or "wayland"
  // Whether the Wayland compositor offers layer-shell; nullopt when none answered.
  std::optional<bool> layer_shell;
};

struct SessionPlan {
  SessionKind kind = SessionKind::none;
  // GTK on its Wayland backend with the overlay as a layer-shell surface; else GTK on X11
  // (XWayland under a Wayland session).
  bool layer_shell = false;
  std::string overlay;  // one short phrase each
  std::string shortcuts;
  std::string highlights;
  // Lines worth telling: an unusable override, a path that may misbehave.
  std::vector<std::string> notes;
  friend bool operator==(const SessionPlan&, const SessionPlan&) = default;
};

SessionPlan plan_session(const SessionFacts& facts);

// "x11", "wayland-gnome", "wayland-kde", "wayland-wlroots/other", "none".
std::string_view session_kind_name(SessionKind kind);

// The start-up line: "inkveil: <kind> session: overlay …; shortcuts …; highlights …".
std::string session_line(const SessionPlan& plan);

// For --diagnose: the facts read and the plan, one "name  value" row each, newline-ended.
std::string session_table(const SessionFacts& facts, const SessionPlan& plan);

}  // namespace inkveil

/*
 * Works out from the session's environment how the overlay, shortcuts and highlights will run, and
 * words the result for people. The planner first settles whether there is a Wayland or X11
 * display, then the desktop family, then whether a layer surface is both wanted and offered; what
 * remains runs through XWayland. It reads only the facts passed in, so the same facts give the
 * same plan. The line and the table print a finished plan and decide nothing themselves.
 */
#include "core/session_plan.h"

#include <algorithm>
#include <cctype>

namespace inkveil {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast keeps bytes above 0x7f from reaching tolower as negative values, which it does not
  // accept.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// XDG_CURRENT_DESKTOP lists names from the most to the least specific ("ubuntu:GNOME").
bool desktop_names(std::string_view list, std::string_view wanted) {
  const auto names = lower(list);
  std::size_t start = 0;
  // The wanted name must be lower-case and match a whole entry. For "ubuntu:GNOME" the first round
  // compares "ubuntu", then start is 7 and "gnome" is compared. At the last entry end equals the
  // size, so start passes it and the loop stops.
  while (start <= names.size()) {
    const auto end = std::min(names.find(':', start), names.size());
    if (std::string_view(names).substr(start, end - start) == wanted) return true;
    start = end + 1;
  }
  return false;
}

SessionKind wayland_family(std::string_view current_desktop) {
  // An empty or unknown desktop name falls through to the general family.
  if (desktop_names(current_desktop, "gnome")) return SessionKind::wayland_gnome;
  if (desktop_names(current_desktop, "kde")) return SessionKind::wayland_kde;
  return SessionKind::wayland_other;
}

constexpr const char* kX11Shortcuts = "X11 key grabs";
constexpr const char* kX11Highlights = "X11 popups following the pointer";

}  // namespace

std::string_view session_kind_name(SessionKind kind) {
  switch (kind) {
    case SessionKind::x11:
      return "x11";
    case SessionKind::wayland_gnome:
      return "wayland-gnome";
    case SessionKind::wayland_kde:
      return "wayland-kde";
    case SessionKind::wayland_other:
      return "wayland-wlroots/other";
    case SessionKind::none:
      // Leaves the switch for the shared return, which also covers a value outside the enum.
      break;
  }
  return "none";
}

SessionPlan plan_session(const SessionFacts& facts) {
  SessionPlan plan;
  auto backend = lower(facts.backend);
  // An unknown value is noted and then cleared, so from here on it acts as if unset.
  if (!backend.empty() && backend != "x11" && backend != "wayland") {
    plan.notes.push_back("INKVEIL_BACKEND=" + facts.backend +
                         " is neither x11 nor wayland: ignored");
    backend.clear();
  }
  // Either sign is enough for Wayland: a session type of wayland counts even when WAYLAND_DISPLAY
  // is empty.
  const bool wayland = !facts.wayland_display.empty() || lower(facts.session_type) == "wayland";
  const bool x11 = !facts.x_display.empty();
  if (!wayland && !x11) {
    plan.overlay = plan.shortcuts = plan.highlights =
        "none (no display: DISPLAY and "
        "WAYLAND_DISPLAY are unset)";
    return plan;
  }
  // A request for Wayland cannot be met here, so it only adds a note.
  if (!wayland) {
    plan.kind = SessionKind::x11;
    if (backend == "wayland")
      plan.notes.push_back("INKVEIL_BACKEND=wayland: no Wayland display; X11 is used");
    plan.overlay = "X11 window kept above";
    plan.shortcuts = kX11Shortcuts;
    plan.highlights = kX11Highlights;
    return plan;
  }

  plan.kind = wayland_family(facts.current_desktop);
  // The fact has three states; an empty one, where no compositor answered, compares unequal to
  // true and counts as not offered.
  const bool offered = facts.layer_shell == true;
  // wlroots compositors raise native windows over XWayland ones, so there the overlay must be a
  // native layer surface. KDE keeps XWayland above too, but its global shortcuts reach only a
  // native client, so the layer surface serves there as well. Without an X server it is the
  // only way.
  const bool wanted = backend == "wayland" ||
                      (backend.empty() && (plan.kind != SessionKind::wayland_gnome || !x11));
  // With no backend set, KDE with layer-shell offered gets the layer surface, while GNOME with an
  // X server goes on to XWayland. A backend of x11 makes wanted false on any desktop.
  plan.layer_shell = wanted && offered;
  if (wanted && !offered && backend == "wayland") {
    plan.notes.push_back(
        "INKVEIL_BACKEND=wayland: the compositor offers no layer-shell; the overlay runs through "
        "XWayland");
  }
  if (plan.layer_shell) {
    plan.overlay = "layer-shell surface (native Wayland)";
    plan.shortcuts =
        plan.kind == SessionKind::wayland_kde
            ? "KDE global shortcuts (the portal where it binds, else kglobalaccel)"
            : "the desktop's own key bindings (see inkveil --print-bindings sway|hyprland), or the "
              "portal where it binds";
    plan.highlights = "off (on this path they need the Wayland pointer work still to come)";
    return plan;
  }
  // Past this check an X server is present, which the XWayland texts below depend on.
  if (!x11) {
    plan.overlay = plan.shortcuts = plan.highlights =
        "none (no X server for XWayland and no layer-shell)";
    return plan;
  }
  plan.shortcuts =
      plan.kind == SessionKind::wayland_gnome
          ? "the portal where it binds (GNOME 48+), else X11 key grabs, only while an X11 window "
            "has the focus (bind inkveil --toggle etc. in GNOME's settings)"
          : "X11 key grabs, only while an X11 window has the focus (bind inkveil --toggle etc. in "
            "the desktop's settings)";
  plan.highlights = "XWayland popups (they follow the pointer only over X11 windows)";
  if (plan.kind == SessionKind::wayland_other) {
    plan.overlay = "XWayland window (this compositor may raise other windows over it)";
    // The note appears only where the setting made the difference: a layer surface was on offer
    // and x11 turned it down.
    if (offered && backend == "x11")
      plan.notes.push_back("INKVEIL_BACKEND=x11: layer-shell not used");
  } else {
    plan.overlay = "XWayland window kept above";
  }
  return plan;
}

std::string session_line(const SessionPlan& plan) {
  return "inkveil: " + std::string(session_kind_name(plan.kind)) +
         " session: overlay: " + plan.overlay + "; shortcuts: " + plan.shortcuts +
         "; highlights: " + plan.highlights;
}

std::string session_table(const SessionFacts& facts, const SessionPlan& plan) {
  // Marks empty values, so an unset variable does not look like a missing cell.
  const auto shown = [](const std::string& value) { return value.empty() ? "(unset)" : value; };
  const std::pair<std::string, std::string> rows[] = {
      {"XDG_SESSION_TYPE", shown(facts.session_type)},
      {"WAYLAND_DISPLAY", shown(facts.wayland_display)},
      {"DISPLAY", shown(facts.x_display)},
      {"XDG_CURRENT_DESKTOP", shown(facts.current_desktop)},
      {"INKVEIL_BACKEND", shown(facts.backend)},
      {"layer-shell", !facts.layer_shell   ? "no Wayland compositor answered"
                      : *facts.layer_shell ? "offered"
                                           : "not offered"},
      {"session", std::string(session_kind_name(plan.kind))},
      {"overlay", plan.overlay},
      {"shortcuts", plan.shortcuts},
      {"highlights", plan.highlights},
  };
  std::string text;
  for (const auto& [name, value] : rows) {
    std::string row = name;
    // Pads each name to 21 columns so the values line up; the longest, XDG_CURRENT_DESKTOP, has 19
    // characters. A longer name than 21 would be cut.
    row.resize(21, ' ');
    text += row + value + '\n';
  }
  // Notes come last, one row each, with the label already padded to the same column.
  for (const auto& note : plan.notes) text += "note                 " + note + '\n';
  return text;
}

}  // namespace inkveil

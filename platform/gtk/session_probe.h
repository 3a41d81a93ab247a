// What the session offers, read before GTK starts: the environment and the Wayland globals.
#pragma once

#include "core/session_plan.h"

namespace inkveil::gtk {

// The environment's facts, and whether the Wayland compositor (when one answers) offers
// layer-shell. Opens and closes its own connection; GTK is not involved.
SessionFacts probe_session();

}  // namespace inkveil::gtk

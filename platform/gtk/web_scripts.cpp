#include "platform/gtk/web_scripts.h"

#include <glib.h>

namespace inkveil::gtk {

void choose_web_script_tiers() {
  // No optimizing tier above the baseline compiler: its compiled code and profiles cost about
  // 7 MiB in an idle web process, and neither drawing, panels nor start-up measured slower
  // without it (the pages' hot paths are short and spend their time painting).
  g_setenv("JSC_useDFGJIT", "0", FALSE);
}

}  // namespace inkveil::gtk

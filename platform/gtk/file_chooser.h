// The page's file chooser (an <input type=file>), run by the shell instead of WebKit's default:
// kept above the always-on-top overlay, destroyed only once its own events are over, and the
// keyboard handed back to the page afterwards.
#pragma once

#include <webkit2/webkit2.h>

namespace inkveil::gtk {

// The web view's "run-file-chooser" handler; window is the view's toplevel.
gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                          GtkWindow* window);

}  // namespace inkveil::gtk

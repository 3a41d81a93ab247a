// The web view's two-pass key handling, kept in step across a hide.
#pragma once

#include <webkit2/webkit2.h>

namespace inkveil::gtk {

// The view sends each key press to the page first; one the page leaves unhandled comes back
// through GTK with a one-shot "let the next press pass" mark. When the window is hidden before
// that second pass (a global shortcut pressed with modifiers the page has not answered yet), GTK
// drops the event for the unviewable window and the mark stays: the first key pressed after the
// window is shown again never reaches the page. A harmless press sent to the visible view uses
// the mark up, or, if there was none, reaches the page as a key it ignores.
void settle_key_forwarding(WebKitWebView* view);

}  // namespace inkveil::gtk

// An async function run in a page, its result coming back as JSON on the main loop.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/shell.h"

namespace inkveil::gtk {

using ScriptAnswer = std::function<void(platform::Result<nlohmann::json>)>;

// body is the function's body (it may await and return). answer runs exactly once, on a later
// main-loop turn: with the returned value (undefined as null), or with the error text of a throw,
// of a value with no JSON form, or of the call being cancelled (its window went away).
void call_page_function(WebKitWebView* view, GCancellable* cancellable, const std::string& body,
                        ScriptAnswer answer);

}  // namespace inkveil::gtk

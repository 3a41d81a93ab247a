// The JSON type of the bridge: objects keep the key order they were built in, so a reply
// such as the timer status reaches the page with its keys as documented.
#pragma once

#include <nlohmann/json.hpp>

namespace inkveil::bridge {

using json = nlohmann::ordered_json;

}  // namespace inkveil::bridge

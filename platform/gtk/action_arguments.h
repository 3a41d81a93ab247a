// The arguments a later launch hands over to the running instance for its action: the action's
// option and its value, as the running instance reads them back.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/gtk/app_runner.h"
#include "platform/shell.h"

namespace inkveil::gtk {

// "--name" and the value, if any.
std::vector<std::string> action_arguments(const ActionCall& call);

// The action of the arguments after the program's name; none when they are empty. Fails on an
// action not in specs or a missing or malformed value.
platform::Result<std::optional<ActionCall>> read_action_arguments(
    std::span<const std::string> arguments, std::span<const ActionSpec> specs);

}  // namespace inkveil::gtk

// Child processes in process groups of their own, reaped by the main loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil::gtk {

// argv[0] is a path or a name looked up on PATH. The child's standard input and output are
// /dev/null; its standard error is ours.
platform::Result<std::unique_ptr<platform::Process>> spawn_in_own_group(
    const std::vector<std::string>& argv);

}  // namespace inkveil::gtk

/*
 * Writes an action call as command-line words and reads such words back, checking them against the
 * specs by option name, then count, then value, so that each failure names the option.
 */
#include "platform/gtk/action_arguments.h"

#include <algorithm>
#include <charconv>

namespace inkveil::gtk {

std::vector<std::string> action_arguments(const ActionCall& call) {
  std::vector<std::string> arguments{"--" + call.name};
  // read_action_arguments accepts at most one value, so a call with both value and text would not
  // read back.
  if (call.value) arguments.push_back(std::to_string(*call.value));
  if (call.text) arguments.push_back(*call.text);
  return arguments;
}

platform::Result<std::optional<ActionCall>> read_action_arguments(
    std::span<const std::string> arguments, std::span<const ActionSpec> specs) {
  if (arguments.empty()) return std::nullopt;
  const auto& option = arguments.front();
  const auto spec = std::ranges::find_if(
      specs, [&](const ActionSpec& each) { return option == "--" + each.name; });
  if (!option.starts_with("--") || spec == specs.end()) {
    return platform::fail("unknown option " + option);
  }
  const bool takes_value = spec->takes_int || spec->takes_string;
  if (arguments.size() != (takes_value ? 2U : 1U)) {
    return platform::fail(option + (takes_value ? " takes one value" : " takes no value"));
  }
  ActionCall call{.name = spec->name, .value = std::nullopt, .text = std::nullopt};
  if (spec->takes_string) call.text = arguments[1];
  if (spec->takes_int) {
    const auto& text = arguments[1];
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12px" yields 12 but leaves end
    // short, and 2147483648 sets an out-of-range error, so both are refused.
    if (error != std::errc{} || end != text.data() + text.size()) {
      return platform::fail(option + " takes a whole number, not " + text);
    }
    call.value = value;
  }
  return call;
}

}  // namespace inkveil::gtk

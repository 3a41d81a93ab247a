/*
 * Looks up one key at a time in a command's JSON arguments and converts it only when its JSON type
 * fits. Each getter goes through find and turns a missing key or a wrong type into an error built
 * by reject. The byte and strings getters build on integer and array, and hand on their errors
 * unchanged. No state changes between calls, so keys can be read in any order.
 */
#include "core/bridge/args.h"

#include <cmath>
#include <limits>

namespace inkveil::bridge {

// With path "chats[2]." and key "id" the message names `chats[2].id`, so the caller can tell which
// nested object failed.
std::unexpected<std::string> Args::reject(std::string_view key, std::string_view why) const {
  return platform::fail("invalid args `" + path_ + std::string(key) + "` for command `" +
                        std::string(command_) + "`: " + std::string(why));
}

// Arguments that are not an object act as if every key were absent. The pointer refers into the
// held arguments and is valid only as long as they are.
const json* Args::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  const auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

// Accepts integers too; those beyond 2^53 may lose precision as a double.
platform::Result<double> Args::number(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  if (!value->is_number()) return reject(key, "expected a number");
  return value->get<double>();
}

platform::Result<std::int64_t> Args::integer(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  // is_number_integer is also true for unsigned values, so these are excluded here and get their
  // range check below.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    return value->get<std::int64_t>();
  }
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    // Checked before the cast, which would turn 2^63 into a negative number.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return reject(key, "integer out of range");
    }
    return static_cast<std::int64_t>(n);
  }
  if (value->is_number_float()) {
    // 1e3 arrives as a float; it is still a whole number.
    const double d = value->get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) {
      return reject(key, "expected an integer, got a fraction");
    }
    // The bound sits just under 2^63, about 9.223e18, because casting a double outside the int64
    // range is undefined.
    if (d < -9.2e18 || d > 9.2e18) return reject(key, "integer out of range");
    return static_cast<std::int64_t>(d);
  }
  return reject(key, "expected an integer");
}

platform::Result<std::uint8_t> Args::byte(std::string_view key) const {
  const auto n = integer(key);
  if (!n) return std::unexpected(n.error());
  // Tested on the full integer, so 256 is rejected instead of wrapping to 0.
  if (*n < 0 || *n > 255) return reject(key, "expected an integer from 0 to 255");
  return static_cast<std::uint8_t>(*n);
}

platform::Result<bool> Args::boolean(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  if (!value->is_boolean()) return reject(key, "expected a boolean");
  return value->get<bool>();
}

platform::Result<std::string> Args::string(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  if (!value->is_string()) return reject(key, "expected a string");
  return value->get<std::string>();
}

platform::Result<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  const auto* value = find(key);
  // An explicit null passes here, whereas string() rejects it as a wrong type.
  if (value == nullptr || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) return reject(key, "expected a string");
  return std::optional<std::string>{value->get<std::string>()};
}

platform::Result<const json*> Args::array(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  if (!value->is_array()) return reject(key, "expected an array");
  return value;
}

platform::Result<const json*> Args::object(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return reject(key, "missing required key");
  if (!value->is_object()) return reject(key, "expected an object");
  return value;
}

platform::Result<std::vector<std::string>> Args::strings(std::string_view key) const {
  const auto list = array(key);
  if (!list) return std::unexpected(list.error());
  std::vector<std::string> items;
  items.reserve((*list)->size());
  for (const auto& item : **list) {
    // One wrong item rejects the whole list; no partial list is returned.
    if (!item.is_string()) return reject(key, "expected an array of strings");
    items.push_back(item.get<std::string>());
  }
  return items;
}

}  // namespace inkveil::bridge

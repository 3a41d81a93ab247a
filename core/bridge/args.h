// Strict decoding of a command's JSON arguments. A rejection here is the bridge's own error:
// the command never runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/bridge/json.h"
#include "platform/shell.h"

namespace inkveil::bridge {

class Args {
 public:
  // path names a nested object in errors ("chats[2]."); empty for the arguments themselves.
  Args(std::string_view command, const json& args, std::string path = {})
      : command_(command), args_(args), path_(std::move(path)) {}
  // The arguments are held by reference: a converted temporary would not outlive the line.
  Args(std::string_view command, const json&& args, std::string path = {}) = delete;

  [[nodiscard]] platform::Result<double> number(std::string_view key) const;
  // Whole numbers only: a fraction is rejected, not truncated.
  [[nodiscard]] platform::Result<std::int64_t> integer(std::string_view key) const;
  [[nodiscard]] platform::Result<std::uint8_t> byte(std::string_view key) const;
  [[nodiscard]] platform::Result<bool> boolean(std::string_view key) const;
  [[nodiscard]] platform::Result<std::string> string(std::string_view key) const;
  // Absent or null: nullopt; anything but a string: rejected.
  [[nodiscard]] platform::Result<std::optional<std::string>> optional_string(
      std::string_view key) const;
  // Held by reference, like the arguments.
  [[nodiscard]] platform::Result<const json*> array(std::string_view key) const;
  [[nodiscard]] platform::Result<const json*> object(std::string_view key) const;
  // A string list: every item must be a string.
  [[nodiscard]] platform::Result<std::vector<std::string>> strings(std::string_view key) const;

 private:
  [[nodiscard]] std::unexpected<std::string> reject(std::string_view key,
                                                    std::string_view why) const;
  [[nodiscard]] const json* find(std::string_view key) const;

  std::string_view command_;
  const json& args_;
  std::string path_;
};

// Several decoded keys as one result: the first rejection in argument order, or every value.
//   const auto values = all(args.string("id"), args.boolean("isPinned"));
//   if (!values) return std::unexpected(values.error());
//   auto& [id, pinned] = *values;
template <typename... Values>
[[nodiscard]] platform::Result<std::tuple<Values...>> all(platform::Result<Values>... results) {
  std::string error;
  const bool ok = ((results ? true : (error = results.error(), false)) && ...);
  if (!ok) return std::unexpected(std::move(error));
  return std::tuple<Values...>(std::move(*results)...);
}

// Runs use on what was decoded, or answers with the rejection, so that no handler unwraps a
// result by hand:
//   return then(all(args.string("id"), args.boolean("isPinned")),
//               [&](std::string id, bool pinned) -> platform::Result<json> { ... });
//   return then(args.boolean("enabled"), [&](bool enabled) { ... });
//   return then(store.set(value), [&] { return describe(); });
template <typename... Values, typename Use>
auto then(platform::Result<std::tuple<Values...>> decoded, Use&& use)
    -> std::invoke_result_t<Use, Values&&...> {
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return std::apply(std::forward<Use>(use), std::move(*decoded));
}

template <typename Value, typename Use>
requires(!std::is_void_v<Value>) auto then(platform::Result<Value> decoded, Use&& use)
    -> std::invoke_result_t<Use, Value&&> {
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return std::forward<Use>(use)(std::move(*decoded));
}

template <typename Use>
auto then(const platform::Status& done, Use&& use) -> std::invoke_result_t<Use> {
  if (!done) return std::unexpected(done.error());
  return std::forward<Use>(use)();
}

}  // namespace inkveil::bridge

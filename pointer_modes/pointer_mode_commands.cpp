/*
 * Registers the bridge commands that read, set and cycle the pointer modes. Each handler works on
 * the one PointerModes object it was registered with and, when it succeeds, answers with the full
 * state from describe_pointer_modes, so the caller sees what now holds. Input is checked here
 * before it reaches that object, and a failed check returns its error with the mode and settings
 * unchanged.
 */
#include "pointer_modes/pointer_mode_commands.h"

#include <string>

#include "core/bridge/args.h"
#include "core/bridge/printable.h"
#include "core/settings.h"

namespace inkveil {

using bridge::Access;
using bridge::Call;
using bridge::json;

namespace {

// Writes two digits for each channel, the high four bits first, and leaves alpha out: 255, 32, 32
// becomes "#ff2020".
std::string hex_colour(platform::Rgba colour) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out = "#";
  for (const auto channel : {colour.r, colour.g, colour.b}) {
    out += kDigits[channel >> 4U];
    out += kDigits[channel & 15U];
  }
  return out;
}

// Needs a checked "#rrggbb" string, since std::stoi throws on text that is not a number. The pairs
// start at 1, 3 and 5, after the "#", and alpha is always 255.
platform::Rgba parse_colour(const std::string& hex) {
  const auto channel = [&hex](std::size_t at) {
    return static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16));
  };
  return {channel(1), channel(3), channel(5), 255};
}

}  // namespace

json describe_pointer_modes(const PointerModes& modes) {
  const auto& settings = modes.settings();
  return {{"mode", pointer_mode_name(modes.mode())},
          {"laserColor", hex_colour(settings.laser_colour)},
          {"laserFadeMs", settings.laser_fade.count()},
          {"spotlightRadius", settings.spotlight_radius},
          {"spotlightDim", settings.spotlight_dim},
          {"lensZoom", settings.lens_zoom}};
}

// The handlers keep a reference to modes, so it must exist for as long as these commands can be
// dispatched.
void add_pointer_mode_commands(bridge::Dispatcher& dispatcher, PointerModes& modes) {
  dispatcher.add_sync(
      "get_pointer_modes", Access::main_only,
      [&modes](const Call&) -> platform::Result<json> { return describe_pointer_modes(modes); });
  dispatcher.add_sync(
      "set_pointer_mode", Access::main_only, [&modes](const Call& call) -> platform::Result<json> {
        return bridge::then(bridge::Args(call.name, call.args).string("mode"),
                            [&](const std::string& name) -> platform::Result<json> {
                              const auto mode = parse_pointer_mode(name);
                              if (!mode) {
                                return platform::fail(
                                    "Unknown pointer mode (off, laser, spotlight or magnifier): " +
                                    bridge::printable(name));
                              }
                              // A refusal, such as a surface that cannot be made, goes back to the
                              // page as the command's own error.
                              if (auto set = modes.set_mode(*mode); !set)
                                return std::unexpected(set.error());
                              return describe_pointer_modes(modes);
                            });
      });
  dispatcher.add_sync(
      "set_pointer_mode_settings", Access::main_only,
      [&modes](const Call& call) -> platform::Result<json> {
        const bridge::Args args(call.name, call.args);
        return bridge::then(
            bridge::all(args.string("laserColor"), args.integer("laserFadeMs"),
                        args.integer("spotlightRadius"), args.number("spotlightDim"),
                        args.number("lensZoom")),
            [&](const std::string& colour, std::int64_t fade, std::int64_t radius, double dim,
                double zoom) -> platform::Result<json> {
              const auto valid_colour = validate_hex_color(colour);
              if (!valid_colour) return std::unexpected(valid_colour.error());
              // Bounded before narrowing, so a huge number cannot wrap into range.
              if (fade < 0 || fade > 1'000'000 || radius < 0 || radius > 1'000'000) {
                return platform::fail("Pointer mode settings out of range");
              }
              PointerModeSettings wanted;
              wanted.laser_colour = parse_colour(*valid_colour);
              wanted.laser_fade = std::chrono::milliseconds(fade);
              wanted.spotlight_radius = static_cast<int>(radius);
              wanted.spotlight_dim = dim;
              // The command has no argument for the lens's radius, so the current one is carried
              // over; otherwise each call would put it back to the default 150.
              wanted.lens_radius = modes.settings().lens_radius;
              wanted.lens_zoom = zoom;
              // set_settings stores what it is given without a check, so the bounds have to be
              // applied before it. One bad value refuses the whole set.
              const auto checked = checked_pointer_mode_settings(wanted);
              if (!checked) return std::unexpected(checked.error());
              modes.set_settings(*checked);
              return describe_pointer_modes(modes);
            });
      });
  dispatcher.add_sync("cycle_pointer_mode", Access::main_only,
                      [&modes](const Call&) -> platform::Result<json> {
                        if (auto set = modes.cycle(); !set) return std::unexpected(set.error());
                        return describe_pointer_modes(modes);
                      });
}

}  // namespace inkveil

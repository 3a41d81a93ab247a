/*
 * Plays the finish sound through an external player run by a shell loop, or rings the desktop's
 * bell when that is not possible. Each new sound first stops the stored player. The choice of file
 * and player is made afresh on every call.
 */
#include "tray/timer_sound.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace inkveil {
namespace {

// These two describe the bells only; kPlayLoop spells out the same six rounds and 0.4 s pause
// itself, so change them together.
constexpr int kRepetitions = 6;
constexpr std::chrono::milliseconds kPause{400};

// "$0" is the player, "$1" the file.
constexpr const char* kPlayLoop =
    "for i in 1 2 3 4 5 6; do \"$0\" \"$1\" 2>/dev/null; sleep 0.4; done";

std::optional<std::filesystem::path> first_existing(
    const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    // The error_code overload does not throw on a failed lookup; such a file counts as missing and
    // the next one is tried.
    std::error_code error;
    if (std::filesystem::exists(file, error)) return file;
  }
  return std::nullopt;
}

void ring_bells(platform::Desktop& desktop, TimerSoundState& sound) {
  desktop.beep();
  // rung starts at 1 for the beep above, so the fifth callback brings it to 6 and drops the
  // handle. The callback holds references, so desktop and sound must outlive it.
  sound.bells = desktop.repeat_every(kPause, [&desktop, &sound, rung = 1]() mutable {
    desktop.beep();
    if (++rung == kRepetitions) sound.bells.reset();
  });
}

}  // namespace

SoundSources default_sound_sources() {
  // aplay is left out: it reads only WAV, VOC and AU and would play an Ogg file as raw noise.
  return {{"/usr/share/sounds/freedesktop/stereo/complete.oga",
           "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga",
           "/usr/share/sounds/freedesktop/stereo/bell.oga",
           "/usr/share/sounds/freedesktop/stereo/message.oga"},
          {"paplay", "pw-play"}};
}

std::vector<std::string> player_command(const std::filesystem::path& player,
                                        const std::filesystem::path& file) {
  return {"/bin/sh", "-c", kPlayLoop, player.string(), file.string()};
}

void stop_timer_finish_sound(TimerSoundState& sound) {
  // Moving the pointer out leaves sound.player null even when the kill fails, so a second call
  // does nothing.
  if (auto player = std::move(sound.player)) (void)player->kill();
}

void play_timer_finish_sound(platform::Desktop& desktop, TimerSoundState& sound) {
  stop_timer_finish_sound(sound);
  const auto file = first_existing(sound.sources.files);
  std::optional<std::filesystem::path> player;
  for (const auto& name : sound.sources.players) {
    // The assignment is intended: the first name found ends the loop, and player stays empty if
    // none is.
    if ((player = desktop.find_program(name))) break;
  }
  if (file && player) {
    if (auto started = desktop.spawn(player_command(*player, *file))) {
      sound.player = std::move(*started);
      return;
    }
  }
  ring_bells(desktop, sound);
}

}  // namespace inkveil

// The sound that announces the end of a countdown.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace inkveil {

struct SoundSources {
  std::vector<std::filesystem::path> files;  // the first that exists is played
  std::vector<std::string> players;          // the first found on PATH plays it
};

// The freedesktop sound theme's files; players that decode Ogg.
SoundSources default_sound_sources();

struct TimerSoundState {
  std::unique_ptr<platform::Process> player;  // the one stoppable player, or null
  // The fallback bells: kept only so that they ring to the end; nothing stops them.
  std::unique_ptr<platform::TimerHandle> bells;
  SoundSources sources = default_sound_sources();
};

// sh plays the file six times with 0.4 s pauses; player and file are arguments of the script,
// never part of its text.
std::vector<std::string> player_command(const std::filesystem::path& player,
                                        const std::filesystem::path& file);

// Stops the previous player, then starts a new one; without a file or player, or when it cannot
// start, rings the display bell six times instead.
void play_timer_finish_sound(platform::Desktop& desktop, TimerSoundState& sound);

// Kills the stored player, if any; errors (it may have ended) are ignored.
void stop_timer_finish_sound(TimerSoundState& sound);

}  // namespace inkveil

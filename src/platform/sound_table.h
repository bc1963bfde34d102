// The kit's table of loaded sounds and their playback state, shared by the calls on the game's
// thread and the mixer on the audio thread: every access holds the table's lock, briefly.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_samples.h"

struct Sound {
  bool live = false;
  int handle = -1;  // the handle of the slot's latest sound, live or released
  std::string path;  // the load's path in UTF-8, for the call log
  std::string source;  // the load's path as given, to decode the file again from its start
  std::filesystem::path nativeSource;  // or the system's path of a file of the player's
  std::unique_ptr<Samples> samples;
  bool playing = false;
  bool looping = false;
  int64_t cursor = 0;     // the next frame the mixer reads
  int64_t startFrame = 0;  // without a device: the frame playback (re)started from ...
  int startTime = 0;      // ... at this host time
  float gain = 1.0f;
};

struct SoundTable {
  std::mutex lock;
  std::vector<Sound> sounds;
  int live = 0;
};
extern SoundTable soundTable;

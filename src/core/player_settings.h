// What a player may change about the game: the keys, when the music starts against the play's
// frames, and the volumes. Set once at start-up; the defaults are the game as it always was.
#pragma once

#include "core/key_press.h"

struct PlayerSettings {
  int playKeys[kGameKeyCount];  // the judgement's keys, by key number (Enter is not used there)
  int menuKeys[kGameKeyCount];  // the song select's keys; its Enter is also the title's and result's
  int musicLeadFrames;          // the song's music starts this many frames early (late if < 0)
  int offsetMs;                 // the audio offset musicLeadFrames was made from
  int visualLeadFrames;         // notes are drawn this many frames further along their flight
  bool timingPanel;             // the result screen shows the play's timing
  int musicVolume;              // percent of the game's own music volumes
  int effectsVolume;            // percent of the game's own effect volumes
};

// The audio and the visual offsets' range in milliseconds, either way.
constexpr int kOffsetLimitMs = 200;

constexpr PlayerSettings DefaultPlayerSettings() {
  PlayerSettings settings{};
  for (int k = 0; k < kGameKeyCount; ++k)
    settings.playKeys[k] = settings.menuKeys[k] = kDefaultGameKeys.byKey[k];
  settings.musicLeadFrames = 0;
  settings.offsetMs = 0;
  settings.visualLeadFrames = 0;
  settings.timingPanel = false;
  settings.musicVolume = 100;
  settings.effectsVolume = 100;
  return settings;
}
constexpr PlayerSettings kDefaultPlayerSettings = DefaultPlayerSettings();

// The game's own volume (0-255) played at `percent` of its loudness: 100 leaves it as it is, 0 is
// silence.
int ScaledVolume(int volume, int percent);

// A small but complete set of the game's content, and whole runs of the game on it: through the
// title and the song select to a play of a chosen song and level (autoplay), its result, and
// back to the song select.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim.h"

// A file the game loads from load/; song is the song it belongs to, -1 for the shared ones.
struct ContentFile {
  std::string name;
  int song;
};
// Test logs name a case by its file.
inline void PrintTo(const ContentFile& file, std::ostream* out) { *out << file.name; }
// The 10 pictures, title.ogg, the 5 previews, the 5 musics and the 5 charts.
const std::vector<ContentFile>& ContentFiles();

// Writes every content file into gameFolder/load (made when missing): solid pictures of the
// sizes the game cuts, one-second sounds, and charts of a few rows within the music of both key
// sets.
void WriteContentSet(const std::string& gameFolder);

// A run from the title to one play and back to the song select.
struct GameRound {
  SimResult sim;
  int playedSong = -1;        // the song and level the play was given; -1 when none began
  int playedLevel = -1;
  bool reachedResult = false;
  bool backToSelect = false;  // a song select frame followed the result
};
// Runs the game in dir, steered by a MenuDriver to a play of song at level; the run stops at
// the first song select frame after the result, or after kRoundFrameCap frames.
constexpr int kRoundFrameCap = 4000;
GameRound PlayRound(const std::string& dir, int song, int level);

// A session the game itself records: the game on the headless host behind its key recorder,
// the autoplay pressing the keys of one play, as a player's session would be recorded.
#pragma once

#include <string>

// The key log of one session in a copy of gameFolder: the title left, `song` on `level` played
// by the autoplay, its result left, and `plays` - 1 more plays of the song the wheel then shows
// on level 1. Every press lands on its row's frame; with humanSpread, every third row is pressed
// a frame late, a spread a person has. Empty when it cannot be made.
std::string RecordAutoplaySession(const std::string& gameFolder, int song, int level, bool humanSpread,
                                  int plays = 1);

// A player for benchmarks: walks the game from the title through a list of plays (the autoplay
// plays them) and their results, by answering each frame with the keys to hold.
#pragma once

#include <bitset>
#include <vector>

struct PlayChoice {
  int song;   // 0-4
  int level;  // 1 or 2
};

class SessionDriver {
 public:
  explicit SessionDriver(std::vector<PlayChoice> plays);
  // The DirectInput keys to hold in the frame about to run, from the game's state now.
  std::bitset<256> KeysForFrame(int frame);
  // True once every play is done and the game is back on the song select.
  bool Finished() const;
  // Index of the play under way or next (plays().size() when finished).
  size_t PlayIndex() const { return next_; }
  const std::vector<PlayChoice>& plays() const { return plays_; }

 private:
  std::vector<PlayChoice> plays_;
  size_t next_ = 0;
  bool inPlay_ = false;
};

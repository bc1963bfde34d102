// A player for whole sessions: steers the menus from the title through the song select to each
// play of a list in turn (the autoplay plays them) and on from its result, by answering each
// frame with the game keys to hold. After the last play it leaves the game on the song select.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PlayChoice {
  int song;   // 0-4
  int level;  // 1 or 2
};

class MenuDriver {
 public:
  explicit MenuDriver(std::vector<PlayChoice> plays);
  // The game keys (KeyBit values) to hold in the frame about to run, from the game's state now.
  uint32_t KeysForFrame(int frame);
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

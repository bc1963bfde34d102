// The game on the headless host as the game binary runs it with a score server set, for the
// score client's tests on every system: the score client started, the session recorder handing
// it each play left, the autoplay playing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "scores/score_client.h"
#include "test_support.h"

// The song select's score line as it is now.
std::string StatusLine();
// Waits in real time, up to 60 s, for done(): the client's thread answers on its own time.
bool WaitReal(const std::function<bool()>& done);
bool OnTheBoard(const std::string& line);

// The play as the game judged it: its counts on its last frame, its points on the result screen.
struct SessionPlay {
  int points = -1, great = -1, good = -1, miss = -1;
};

// Song 0, level 1, played by the autoplay in gameFolder (the working folder meanwhile); the
// result left at once; then the song select, held in real time until waitDone() (or for 30 s),
// while the client works on its thread. The song select's score line as the session last
// showed it; lineDrawn, whether the screen's foot changed once it came; played, the play's
// judgement. hands, when given, turns the autoplay's keys of each play frame into the ones held.
using PlayHands = std::function<uint32_t(int frame, uint32_t autoplayKeys)>;
std::string PlaySession(const std::filesystem::path& gameFolder, const ScoreClientSettings& settings,
                        const std::function<bool(const std::string&)>& waitDone,
                        bool* lineDrawn = nullptr, SessionPlay* played = nullptr,
                        const PlayHands& hands = {});

// A player's game folder made from the content at `content` (a folder, copied whole, or the
// one file load.fds), with its data/ folder.
struct PlayerGame {
  TempDir folder;
  explicit PlayerGame(const std::filesystem::path& content);
  std::string data() const { return folder / "data"; }
  ScoreClientSettings Settings(const std::string& url, const std::string& player) const {
    return {url, player, "", data(), "1.0.0"};
  }
  // The plays waiting in the outbox.
  size_t OutboxFiles() const;
};

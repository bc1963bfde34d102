// What the score server's tests share: a small game folder of five songs, plays of it recorded
// by the game itself behind its key recorder (the autoplay pressing the keys), and signing.
#pragma once

#include <sodium.h>

#include <string>

#include "recorded_play.h"
#include "submission.h"

// A game folder of five short songs (`rows` rows each, lanes in turn) in folder, readable by any
// user (the server may run as another).
void MakeScoreContent(const std::string& folder, int rows = 30);


struct PlayerKey {
  uint8_t secret[crypto_sign_SECRETKEYBYTES];
  PlayerKey();  // a new key pair
};

// A submission of the key log's first play, signed by key.
Submission SignedPlay(const PlayerKey& key, const std::string& player, const std::string& content,
                      const std::string& keyLog);

// One song of a player's library under `songs` (a .sm whose title needs escaping in HTML, 16
// quarter notes), over 12 seconds of Ogg music made by sox, readable by any user.
void MakeLibrarySong(const std::string& songs);

struct RecordedLibraryPlay {
  std::string keyLog;   // the play's own key log, as the game saved it
  int points = 0, greats = 0;  // as the recording graded it
  Submission made;      // what the game makes of the play for a score server, unsigned
};
// The song's first chart autoplayed by the game headless in gameFolder (as lumaroc-sim --songs),
// its key log read back from the plays database, and the game's submission of it.
RecordedLibraryPlay RecordLibraryPlay(const std::string& gameFolder, const std::string& songs);
// That play as player's, signed by key.
Submission SignedLibraryPlay(const PlayerKey& key, const std::string& player,
                             const RecordedLibraryPlay& play);

// What the score server's tests share: a small game folder of five songs, plays of it recorded
// by the game itself behind its key recorder (the autoplay pressing the keys), and signing.
#pragma once

#include <sodium.h>

#include <string>

#include "submission.h"

// A game folder of five short songs (`rows` rows each, lanes in turn) in folder, readable by any
// user (the server may run as another).
void MakeScoreContent(const std::string& folder, int rows = 30);

// The key log of one session in a copy of the game folder: the title left, song 0 on `level`
// played by the autoplay, the result left. Every press of the autoplay lands on its row's
// frame; with `humanSpread`, every third row is pressed a frame late.
std::string RecordAutoplaySession(const std::string& gameFolder, int level, bool humanSpread);

struct PlayerKey {
  uint8_t secret[crypto_sign_SECRETKEYBYTES];
  PlayerKey();  // a new key pair
};

// A submission of the key log's first play, signed by key.
Submission SignedPlay(const PlayerKey& key, const std::string& player, const std::string& content,
                      const std::string& keyLog);

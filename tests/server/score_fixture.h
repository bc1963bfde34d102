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

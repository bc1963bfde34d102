// The player's Ed25519 key pair, which every play sent is signed with: the score server binds the
// player's name to the first key that claims it. It is made the first time the game sends, in the
// player's data folder, readable by its owner only.
#pragma once

#include <cstdint>
#include <string>

constexpr char kPlayerKeyFileName[] = "player.key";

struct PlayerSecret {
  uint8_t bytes[64];  // libsodium's Ed25519 secret key: the seed, then the public key
};

// Reads folder/player.key, or makes a new key pair there when there is none. False with a
// one-line reason when the file cannot be read or written, or is not a key file.
bool LoadOrMakePlayerKey(const std::string& folder, PlayerSecret& secret, std::string& error);

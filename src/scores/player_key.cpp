#include "scores/player_key.h"

#include <sodium.h>

#include <cstring>

#include "scores/key_file.h"

namespace {

// The file: this line, then the 64 secret bytes as 128 lower-case hex digits and a newline.
constexpr char kHeader[] = "lumaroc player key 1\n";
constexpr size_t kFileBytes = sizeof kHeader - 1 + 128 + 1;

bool ReadKey(const std::string& path, const char* text, size_t got, PlayerSecret& secret,
             std::string& error) {
  size_t written = 0;
  const size_t header = sizeof kHeader - 1;
  if (got != kFileBytes || std::memcmp(text, kHeader, header) != 0 || text[kFileBytes - 1] != '\n' ||
      sodium_hex2bin(secret.bytes, sizeof secret.bytes, text + header, 128, nullptr, &written,
                     nullptr) != 0 ||
      written != sizeof secret.bytes) {
    error = path + ": is not a player key file";
    return false;
  }
  // The public half must be the seed's own, or every signature would fail at the server.
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES], seedPublic[crypto_sign_PUBLICKEYBYTES];
  PlayerSecret again{};
  crypto_sign_ed25519_sk_to_pk(publicKey, secret.bytes);
  crypto_sign_seed_keypair(seedPublic, again.bytes, secret.bytes);
  sodium_memzero(again.bytes, sizeof again.bytes);
  if (std::memcmp(publicKey, seedPublic, sizeof publicKey) != 0) {
    error = path + ": its public key is not its secret key's";
    return false;
  }
  return true;
}

// Reads the key file at path; kMissing when there is none.
KeyFileRead ReadKeyAt(const std::string& path, PlayerSecret& secret, std::string& error) {
  char text[kFileBytes + 1];
  size_t got = 0;
  KeyFileRead read = ReadKeyFile(path, text, sizeof text, got, error);
  if (read == KeyFileRead::kRead && !ReadKey(path, text, got, secret, error)) read = KeyFileRead::kFailed;
  sodium_memzero(text, sizeof text);
  return read;
}

}  // namespace

bool LoadOrMakePlayerKey(const std::string& folder, PlayerSecret& secret, std::string& error) {
  const std::string path = folder + "/" + kPlayerKeyFileName;
  const KeyFileRead read = ReadKeyAt(path, secret, error);
  if (read != KeyFileRead::kMissing) return read == KeyFileRead::kRead;
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publicKey, secret.bytes);
  char text[kFileBytes + 1];
  std::memcpy(text, kHeader, sizeof kHeader - 1);
  sodium_bin2hex(text + sizeof kHeader - 1, 129, secret.bytes, sizeof secret.bytes);
  text[kFileBytes - 1] = '\n';
  bool exists = false;
  const bool made = MakeKeyFile(path, text, kFileBytes, exists, error);
  sodium_memzero(text, sizeof text);
  // A key already there by then (another copy of the game) is the player's: it is used.
  if (!made && exists) {
    const KeyFileRead again = ReadKeyAt(path, secret, error);
    if (again != KeyFileRead::kMissing) return again == KeyFileRead::kRead;
  }
  return made;
}

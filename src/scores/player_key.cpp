#include "scores/player_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/log.h"

namespace {

// The file: this line, then the 64 secret bytes as 128 lower-case hex digits and a newline.
constexpr char kHeader[] = "lumaroc player key 1\n";
constexpr size_t kFileBytes = sizeof kHeader - 1 + 128 + 1;

bool ReadKeyFile(const std::string& path, int fd, PlayerSecret& secret, std::string& error) {
  char text[kFileBytes + 1];
  size_t got = 0;
  for (ssize_t n; got < sizeof text && (n = read(fd, text + got, sizeof text - got)) > 0;)
    got += static_cast<size_t>(n);
  struct stat info {};
  // Anyone else able to read the file could sign plays as this player: it is made private again.
  if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
    fchmod(fd, 0600);
    ReportProblem("%s: was readable by others; it is now readable by its owner only", path.c_str());
  }
  close(fd);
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

}  // namespace

bool LoadOrMakePlayerKey(const std::string& folder, PlayerSecret& secret, std::string& error) {
  const std::string path = folder + "/" + kPlayerKeyFileName;
  const int existing = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (existing >= 0) return ReadKeyFile(path, existing, secret, error);
  if (errno != ENOENT) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publicKey, secret.bytes);
  char text[kFileBytes + 1];
  std::memcpy(text, kHeader, sizeof kHeader - 1);
  sodium_bin2hex(text + sizeof kHeader - 1, 129, secret.bytes, sizeof secret.bytes);
  text[kFileBytes - 1] = '\n';
  // Made private from its first byte, whole on the disk, then given its name; a key already
  // there by then (another copy of the game) is never replaced.
  const std::string fresh = path + ".new";
  unlink(fresh.c_str());
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0 && write(fd, text, kFileBytes) == static_cast<ssize_t>(kFileBytes) &&
            fsync(fd) == 0;
  if (fd >= 0) close(fd);
  ok = ok && link(fresh.c_str(), path.c_str()) == 0;
  const int saved = errno;
  unlink(fresh.c_str());
  sodium_memzero(text, sizeof text);
  if (!ok) {
    if (saved == EEXIST) {
      const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (other >= 0) return ReadKeyFile(path, other, secret, error);
    }
    error = path + ": cannot be written: " + std::strerror(saved);
    return false;
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

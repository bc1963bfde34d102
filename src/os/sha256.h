// SHA-256 (FIPS 180-4): the digest that names a library chart by its file's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Sha256Digest = std::array<uint8_t, 32>;

// A digest built from bytes given in any number of pieces.
class Sha256 {
 public:
  Sha256();
  void Add(const void* bytes, size_t count);
  Sha256Digest Finish();  // the digest of everything added; the object starts afresh after it

 private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 8> state_;
  uint8_t pending_[64];
  size_t pendingCount_ = 0;
  uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(const void* bytes, size_t count);
std::string DigestHex(const Sha256Digest& digest);  // 64 lower-case hex digits

// Numbers stored in bytes, whatever the machine's own order: the archives, the charts, the
// record file, the LZ blocks and UTF-32 text keep theirs low byte first; UTF-16BE and PNG high
// byte first. `size` is the number's width in bytes, 1 to 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint64_t ReadLe(const uint8_t* p, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(p[i]) << (8 * i);
  return value;
}

inline uint64_t ReadBe(const uint8_t* p, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | p[i];
  return value;
}

inline uint32_t ReadLe32(const uint8_t* p) { return static_cast<uint32_t>(ReadLe(p, 4)); }
inline uint32_t ReadBe32(const uint8_t* p) { return static_cast<uint32_t>(ReadBe(p, 4)); }

// The low `size` bytes of value at p.
inline void PutLe(uint8_t* p, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutBe(uint8_t* p, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

inline void AppendLe(std::vector<uint8_t>& out, uint64_t value, size_t size) {
  out.resize(out.size() + size);
  PutLe(out.data() + out.size() - size, value, size);
}

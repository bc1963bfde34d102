// EncodeLz then DecodeLz gives back any input exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "archive/lz_decode.h"
#include "lz_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block = EncodeLz(data, size);
  std::vector<uint8_t> out(size);
  // A failed or short decode aborts here, before the contents are compared; an empty input must
  // decode to a size of exactly 0.
  if (DecodeLz(block.data(), block.size(), out.data(), size) != static_cast<int64_t>(size)) std::abort();
  if (!std::equal(out.begin(), out.end(), data)) std::abort();
  return 0;
}

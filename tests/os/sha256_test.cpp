// SHA-256 against the standard's own examples and the long message of the test vectors, given
// whole and in pieces of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "os/sha256.h"

namespace {

// Checks the one-call digest and the piecewise Sha256 object against the same table of known
// digests, so the two ways of hashing must agree for each message.
struct Vector {
  std::string message;
  const char* digest;
};

TEST(Sha256, StandardVectors) {
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55, 56 and 64 bytes: the padding's three cases.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Vector& v : vectors) {
    EXPECT_EQ(DigestHex(Sha256Of(v.message.data(), v.message.size())), v.digest) << v.message.size();
    // 63, 64 and 65 fall just short of, on and just past the 64-byte block, so bytes carry over
    // between calls differently; 1000 spans several blocks in one call.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
      Sha256 sha;
      // The last piece is cut to what is left: 56 bytes in pieces of 3 end with one of 2. The
      // empty message makes no Add call at all.
      for (size_t at = 0; at < v.message.size(); at += piece)
        sha.Add(v.message.data() + at, std::min(piece, v.message.size() - at));
      EXPECT_EQ(DigestHex(sha.Finish()), v.digest) << v.message.size() << " in pieces of " << piece;
    }
  }
}

TEST(Sha256, StartsAfreshAfterFinish) {
  Sha256 sha;
  sha.Add("abc", 3);
  sha.Finish();
  // Nothing was added since the first Finish, so this is the digest of the empty message, not that
  // of "abc" again.
  EXPECT_EQ(DigestHex(sha.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace

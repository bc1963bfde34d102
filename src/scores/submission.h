// A play as a player submits it: who (a name and the Ed25519 key that owns it), what it was
// played on (the game's version, the rules version and the content's digest), which play of the
// key log it is, the key log itself, and the signature over all of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kMaxKeyLogBytes = 512 * 1024;  // a session of many plays; each play's own bound is the checker's
constexpr size_t kMaxNameCharacters = 32;

struct Submission {
  std::string player;
  std::array<uint8_t, 32> publicKey{};
  std::string gameVersion;
  int rules = 0;
  std::string content;  // the content digest, 64 lower-case hex digits
  int play = 0;         // the play's place among the key log's plays, from 0
  std::string keyLog;
  std::array<uint8_t, 64> signature{};
};

// Reads a request body (JSON); false with a one-line reason that names the field.
bool ReadSubmission(std::string_view body, Submission& submission, std::string& reason);
// The JSON a client sends.
std::string SubmissionJson(const Submission& submission);

// The bytes the signature covers: every field but the signature, in a fixed order.
std::string SignedMessage(const Submission& submission);
// SHA-256 of the signed message: the same submission sent twice has the same digest.
std::string SubmissionDigest(const Submission& submission);
bool SignatureHolds(const Submission& submission);
// Signs with a libsodium Ed25519 secret key (64 bytes), filling publicKey and signature.
void SignSubmission(Submission& submission, const uint8_t (&secretKey)[64]);

std::string HexOf(const uint8_t* bytes, size_t count);

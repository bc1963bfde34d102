// A play as a player submits it: who (a name and the Ed25519 key that owns it), what it was
// played on (the game's version, the rules version, and the built-in content's digest or a chart
// file of the player's library), which play of the key log it is, the key log itself, and the
// signature over all of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kMaxKeyLogBytes = 512 * 1024;  // a session of many plays; each play's own bound is the checker's
constexpr size_t kMaxNameCharacters = 32;
// A library chart file travels whole inside a request of at most 1 MiB, beside its key log.
constexpr size_t kMaxSentChartFileBytes = 256 * 1024;
constexpr size_t kMaxSongTextCharacters = 200;  // a library song's title or artist
constexpr int64_t kMaxSentMusicFrames = 900 * 60;  // the kit plays songs up to 15 minutes

// A chart of the player's library as a submission sends it: the chart file's bytes and what
// else decides the frames its rows fall on. The music is never sent, only its length.
struct SentLibraryChart {
  std::string kind;       // "sm" or "ssc": how the file is read
  std::string chartFile;  // the file's bytes, as the player's library read them
  int position = 1;       // among the file's dance-single charts, from 1
  int syncOffsetMs = 0;   // the pack's SyncOffset: 0 (NULL) or 9 (ITG)
  int64_t musicFrames = 0;  // the music's whole frames (60 a second), the last one begun counted
  std::string title, artist;  // UTF-8, as the song select shows them
};

struct Submission {
  std::string player;
  std::array<uint8_t, 32> publicKey{};
  std::string gameVersion;
  int rules = 0;
  // The built-in content's digest (64 lower-case hex digits), or for a library play its board's
  // key (LibraryBoardKey), which is not sent but made from `library`.
  std::string content;
  bool isLibrary = false;
  SentLibraryChart library;  // a library play's chart
  int play = 0;         // the play's place among the key log's plays, from 0
  std::string keyLog;
  std::array<uint8_t, 64> signature{};
};

// Reads a request body (JSON); false with a one-line reason that names the field.
bool ReadSubmission(std::string_view body, Submission& submission, std::string& reason);
// The JSON a client sends.
std::string SubmissionJson(const Submission& submission);

// A library chart's board: "HASH/POSITION/SYNC/FRAMES", HASH the file's SHA-256 in hex.
std::string LibraryBoardKey(const SentLibraryChart& chart);

// The bytes the signature covers: every field but the signature, in a fixed order.
std::string SignedMessage(const Submission& submission);
// SHA-256 of the signed message: the same submission sent twice has the same digest.
std::string SubmissionDigest(const Submission& submission);
bool SignatureHolds(const Submission& submission);
// Signs with a libsodium Ed25519 secret key (64 bytes), filling publicKey and signature.
void SignSubmission(Submission& submission, const uint8_t (&secretKey)[64]);

std::string HexOf(const uint8_t* bytes, size_t count);

// What names a library chart for its records: the bytes of its file, its place among the file's
// single charts and what else changes the frames its rows fall on. A pack moved or renamed keeps
// the identity of its charts; a chart edited is a new one.
#pragma once

#include <cstdint>
#include <string>

#include "os/sha256.h"

struct ChartIdentity {
  Sha256Digest fileHash{};    // SHA-256 of the chart file's bytes
  int32_t position = 0;       // among the file's dance-single charts, from 1
  int32_t syncOffsetMs = 0;   // the pack's pack.ini SyncOffset (library/pack_settings.h)
  int64_t musicFrames = 0;    // the music's length in frames (library/music_length.h); 0: undecodable
};

bool operator==(const ChartIdentity& a, const ChartIdentity& b);
inline bool operator!=(const ChartIdentity& a, const ChartIdentity& b) { return !(a == b); }

// The identity as one line of text: "HASH/POSITION/SYNC/FRAMES", HASH in 64 hex digits.
std::string ChartKey(const ChartIdentity& identity);

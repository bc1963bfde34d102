// The one line the song select shows of the last play sent to a score server. The sender sets it
// from its own thread; the song select copies it each frame. Empty, and nothing drawn, unless a
// score server is set and its answer for the last play has come.
#pragma once

#include <cstddef>

constexpr size_t kScoreStatusBytes = 96;

// Sets the line (ASCII; other bytes become '?', a long line is cut); "" clears it.
void SetScoreStatus(const char* line);
// Copies the line into out (kScoreStatusBytes); false when it is empty.
bool CopyScoreStatus(char (&out)[kScoreStatusBytes]);

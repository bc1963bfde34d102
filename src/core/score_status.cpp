/*
 * Holds one status line under a mutex, so a copy never mixes two lines being set.
 */
#include "core/score_status.h"

#include <mutex>

namespace {
std::mutex statusLock;
char statusLine[kScoreStatusBytes] = {};
}  // namespace

void SetScoreStatus(const char* line) {
  std::lock_guard<std::mutex> hold(statusLock);
  size_t n = 0;
  // Stops one byte early for the terminator; a two-byte UTF-8 letter turns into two question
  // marks.
  for (; line[n] != '\0' && n + 1 < kScoreStatusBytes; ++n) {
    const auto c = static_cast<unsigned char>(line[n]);
    statusLine[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  statusLine[n] = '\0';
}

bool CopyScoreStatus(char (&out)[kScoreStatusBytes]) {
  std::lock_guard<std::mutex> hold(statusLock);
  for (size_t i = 0; i < kScoreStatusBytes; ++i) out[i] = statusLine[i];
  return out[0] != '\0';
}

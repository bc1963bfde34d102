// The score client of a build without libcurl and libsodium: it sends nothing, and says so.
#include "scores/score_client.h"

bool StartScoreClient(const ScoreClientSettings&, std::string& error) {
  error = "this build does not send plays (score_server is ignored)";
  return false;
}

void QueuePlay(const std::string&, int) {}

void QueueLibraryPlay(const std::string&, const LibrarySong&, const LibraryChart&) {}

void EndScoreClient() {}

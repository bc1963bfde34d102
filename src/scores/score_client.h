// The game's side of a score server: each play the player leaves goes into the outbox, and a
// thread of its own signs and sends the outbox's plays in order, then asks how each fared, never
// in a frame. Offline, the plays wait; they are tried again while the game runs and at the next
// start. The song select's score line (core/score_status.h) tells how the last play fared; a
// refused play is reported once, with its reason.
#pragma once

#include <string>

struct LibrarySong;
struct LibraryChart;

struct ScoreClientSettings {
  std::string server;      // the score server's address, checked (ScoreServerProblem)
  std::string player;      // the name the plays are sent under
  std::string caFile;      // an extra CA file; empty: the system's certificates alone
  std::string dataFolder;  // the player's data folder: the outbox and the key live there
  std::string gameVersion;
};

// Names the built-in content of the working folder (the game folder) by its digest and starts
// the sending; call it before the kit starts. False with a one-line reason when nothing can be
// sent (on a build that does not send plays, too).
bool StartScoreClient(const ScoreClientSettings& settings, std::string& error);
// A play left: the session's key log up to its end and its place among the session's plays.
// It is written to the outbox by the client's thread and sent from there.
void QueuePlay(const std::string& keyLog, int playIndex);
// A library play left: its own key log, and its song and chart as the shelf listed them. The
// chart file is read and the music measured on the client's thread, then it goes as above.
void QueueLibraryPlay(const std::string& playLog, const LibrarySong& song, const LibraryChart& chart);
// Writes what is queued to the outbox, abandons an exchange under way, and ends the thread.
void EndScoreClient();

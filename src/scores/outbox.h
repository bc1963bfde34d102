// The outbox: the plays waiting for a score server, one file each in the player's data folder
// (docs/formats.md), written whole by the system layer's crash-safe replace, so a play is kept
// through a crash, a kill or an offline week, and sent in the order it was played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scores/submission.h"

constexpr char kOutboxFolderName[] = "outbox";

// A play as it waits: what the signed submission will carry (it is signed when sent), and the
// server's number for it once the server has taken it.
struct OutboxPlay {
  uint64_t number = 0;  // its place in the outbox, oldest first; the file is play-NUMBER.txt
  std::string player;
  std::string gameVersion;
  int rules = 0;
  std::string content;  // the content digest, or a library play's board key
  bool isLibrary = false;
  SentLibraryChart library;  // a library play's chart
  int play = 0;         // its place among the session's plays
  std::string keyLog;   // the session's log up to the play's end; a library play's own log
  int64_t serverId = 0;  // 0 until the server has answered with its number
};

// The outbox at folder/outbox; Open makes the folder when it is missing.
class Outbox {
 public:
  bool Open(const std::string& dataFolder, std::string& error);
  // Every play it holds, oldest first; a file that is no play of the outbox's is told in
  // unreadable (its name and why) and left where it is.
  std::vector<OutboxPlay> Plays(std::vector<std::string>& unreadable) const;
  // Writes a new play after every other (numbering it), or an existing one again.
  bool Add(OutboxPlay& play, std::string& error);
  bool Write(const OutboxPlay& play, std::string& error);
  bool Remove(const OutboxPlay& play, std::string& error);

 private:
  std::string PathOf(uint64_t number) const;
  std::string folder_;
};

// A play's file as bytes, and back; false when the bytes are not a play's file.
std::string OutboxFileText(const OutboxPlay& play);
bool ReadOutboxFile(const std::string& text, OutboxPlay& play);

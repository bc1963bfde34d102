// The score board's rows in PostgreSQL: plays as they arrive, the queue the workers lease them
// from, their checked results, and the boards, play pages and player pages read back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "play_check.h"
#include "submission.h"

struct StoredSubmission {
  bool ok = false;        // false: refused (reason) or the database failed (error)
  std::string reason;     // refused: the name is another key's, ...
  std::string error;      // the database's own failure
  long long id = 0;
  bool duplicate = false; // the same submission had come before: its first row
};
StoredSubmission StoreSubmission(Database& db, const Submission& submission);

struct LeasedPlay {
  long long id = 0;
  std::string content;
  int rules = 0;
  int playIndex = 0;
  std::string keyLog;
  bool isLibrary = false;
  SentLibraryChart library;  // a library play's chart (its content is the board's key)
};
// The oldest play nobody is checking (or whose checker's lease ran out), leased to `worker` for
// leaseSeconds; nullopt when there is none. Plays whose checks died `maxAttempts` times are
// refused on the way.
std::optional<LeasedPlay> LeaseNextPlay(Database& db, const std::string& worker, int leaseSeconds,
                                        int maxAttempts, std::string& error);
// Writes the check's result if the lease is still this worker's; false when it is not (another
// worker took the play over) or the database failed (error set).
bool FinishPlay(Database& db, long long id, const std::string& worker, const CheckedPlay& play,
                std::string& error);
// Refuses a leased play without a replay (its content or rules are unknown to the worker).
bool RefuseLeasedPlay(Database& db, long long id, const std::string& worker,
                      const std::string& reason, std::string& error);

struct PlayStatus {
  long long id = 0;
  std::string state;    // queued, checking, board, refused
  std::string refusal;
  int rank = 0;         // on the board, when the play is its player's best; else 0
};
std::optional<PlayStatus> ReadPlayStatus(Database& db, long long id, std::string& error);

struct BoardRow {
  int rank = 0;
  long long play = 0;
  std::string player;
  int points = 0, grade = 0, great = 0, good = 0, miss = 0, rules = 0;
  bool exact = false;
  std::string date;  // YYYY-MM-DD HH:MM UTC
};
// The best play of each player on one board, best first (the earlier of equal points first).
std::vector<BoardRow> ReadBoard(Database& db, const std::string& content, int song, int level,
                                int limit, std::string& error);

struct PlayDetails {
  long long id = 0;
  std::string player, state, refusal, content, date, keyLog, timingCsv, gameVersion;
  int song = -1, level = 0, points = 0, possible = 0, grade = 0, great = 0, good = 0, miss = 0;
  int rules = 0;
  bool exact = false, removed = false;
  std::string title, artist;  // a library play's song, as the player's file gives them
};
std::optional<PlayDetails> ReadPlay(Database& db, long long id, std::string& error);

// A player's plays on the boards, newest first.
std::vector<PlayDetails> ReadPlayerPlays(Database& db, const std::string& name, bool& known,
                                         std::string& error);

// Kept as removed, never erased: a removed play leaves every board; a removed player's plays too.
bool RemovePlay(Database& db, long long id, std::string& error);
bool RemovePlayer(Database& db, const std::string& name, std::string& error);
// Plays checked under one rules version: id, player, state, song, level, points.
std::vector<PlayDetails> ListPlaysByRules(Database& db, int rules, std::string& error);

// The library charts with plays on their boards, by their board's key (the play's content), in
// the keys' order; with a key, that chart's alone.
struct LibraryBoard {
  std::string key, title, artist;
  int players = 0;
};
std::vector<LibraryBoard> ReadLibraryBoards(Database& db, const std::string& key, std::string& error);

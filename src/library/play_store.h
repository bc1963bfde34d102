// The plays of library charts: every finished play with its key log, which nothing else can
// make again. WAL mode, each play saved in one transaction that is on the disk when Save returns.
// The best of a chart is the earliest play with the most points, found by the chart's identity,
// so a pack moved or renamed keeps its records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "library/chart_identity.h"
#include "library/sqlite_database.h"

struct PlayRecord {
  int64_t id = 0;          // given by Save, from 1
  std::string date;        // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  ChartIdentity chart;
  std::string difficulty;  // the chart's difficulty name, as the player saw it
  int32_t greats = 0, goods = 0, misses = 0;
  int32_t points = 0;
  int32_t grade = 0;       // 0-9
  std::vector<uint8_t> keyLog;  // the play's key script as lumaroc-sim replays it
};

class PlayStore {
 public:
  // Opens the plays at path, making the file when missing. A damaged file is set aside and every
  // play that can still be read from it is copied into a new one: *notice says so (else it is
  // left empty). False with *error when no store can be had, and also, with the file left as it
  // is, when a full disk or the system keeps a sound one from opening.
  bool Open(const std::filesystem::path& path, std::string* notice, std::string* error);
  // Saves the play (record->id set); false with *error, nothing saved.
  bool Save(PlayRecord* record, std::string* error);
  // The best play of the chart; false when it has none.
  bool Best(const ChartIdentity& chart, PlayRecord* best);
  // Every play, in the order saved.
  std::vector<PlayRecord> All();

 private:
  bool Prepare(std::string* error);
  // Copies what can be read from the database set aside at path; the number copied.
  int64_t Recover(const std::filesystem::path& aside);
  SqliteDatabase db_;
};

// The date of a play now, as PlayRecord holds it.
std::string PlayDateNow();

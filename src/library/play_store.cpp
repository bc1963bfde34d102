/*
 * Keeps finished plays in one SQLite table and finds the best play of a chart. Open comes first:
 * it has Prepare check the file's version, and replaces a damaged file with a new one that Recover
 * fills from the old. Save and Recover both write through InsertPlay inside a transaction, Save
 * with a new id and Recover with the old ones. Rows are read back through ReadPlay, which relies
 * on the column order of kColumns.
 */
#include "library/play_store.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int64_t kPlaysVersion = 1;

// The index begins with the four columns Best compares and goes on in Best's sort order.
// InsertPlay names no columns, so its values must follow the order of the table here.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS plays(id INTEGER PRIMARY KEY, date TEXT NOT NULL, file_hash BLOB NOT NULL,"
    " position INTEGER NOT NULL, sync_offset_ms INTEGER NOT NULL, music_frames INTEGER NOT NULL,"
    " difficulty TEXT NOT NULL, greats INTEGER NOT NULL, goods INTEGER NOT NULL, misses INTEGER NOT NULL,"
    " points INTEGER NOT NULL, grade INTEGER NOT NULL, key_log BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS plays_by_chart ON plays(file_hash, position, sync_offset_ms, music_frames,"
    " points DESC, id);";

// ReadPlay takes columns by number, so a column added or moved here changes the numbers there.
constexpr const char* kColumns =
    "id, date, file_hash, position, sync_offset_ms, music_frames, difficulty, greats, goods, misses, points,"
    " grade, key_log";

PlayRecord ReadPlay(SqliteStatement& row) {
  PlayRecord play;
  play.id = row.Integer(0);
  play.date = row.Text(1);
  const std::vector<uint8_t> hash = row.Blob(2);
  if (hash.size() == play.chart.fileHash.size()) std::memcpy(play.chart.fileHash.data(), hash.data(), hash.size());
  play.chart.position = static_cast<int32_t>(row.Integer(3));
  play.chart.syncOffsetMs = static_cast<int32_t>(row.Integer(4));
  play.chart.musicFrames = row.Integer(5);
  play.difficulty = row.Text(6);
  play.greats = static_cast<int32_t>(row.Integer(7));
  play.goods = static_cast<int32_t>(row.Integer(8));
  play.misses = static_cast<int32_t>(row.Integer(9));
  play.points = static_cast<int32_t>(row.Integer(10));
  play.grade = static_cast<int32_t>(row.Integer(11));
  play.keyLog = row.Blob(12);
  return play;
}

// Inserts the play under its own id, or a new one when id is 0.
bool InsertPlay(SqliteDatabase& db, const PlayRecord& play, int64_t* id) {
  SqliteStatement insert(db, "INSERT INTO plays VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  if (!insert.ok()) return false;
  // With id 0 the first parameter stays unbound, which SQLite takes as NULL, and a NULL INTEGER
  // PRIMARY KEY gets a new id.
  if (play.id > 0) insert.Bind(1, play.id);
  insert.Bind(2, play.date);
  insert.BindBlob(3, play.chart.fileHash.data(), play.chart.fileHash.size());
  insert.Bind(4, int64_t{play.chart.position});
  insert.Bind(5, int64_t{play.chart.syncOffsetMs});
  insert.Bind(6, play.chart.musicFrames);
  insert.Bind(7, play.difficulty);
  insert.Bind(8, int64_t{play.greats});
  insert.Bind(9, int64_t{play.goods});
  insert.Bind(10, int64_t{play.misses});
  insert.Bind(11, int64_t{play.points});
  insert.Bind(12, int64_t{play.grade});
  insert.BindBlob(13, play.keyLog.data(), play.keyLog.size());
  if (insert.Step() != 0) return false;
  *id = db.LastInsertId();
  return true;
}

}  // namespace

std::string PlayDateNow() {
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
  // The civil date of a day count from 1970 (proleptic Gregorian, in eras of 400 years), with
  // no call whose thread safety differs between the systems.
  const int64_t days = seconds / 86400 - (seconds % 86400 < 0), daySecond = seconds - days * 86400;
  // Years run from 1 March, which puts the leap day last; 719468 is the days from 1 March of year
  // 0 to 1970-01-01. That date gives era 4, dayOfEra 135080, yearOfEra 369 and dayOfYear 306.
  const int64_t z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097, dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // mp counts months from March as 0. Day 306 gives mp = 1532 / 153 = 10 and day = 306 - 306 + 1 =
  // 1; the month is 10 - 9 = 1, and January and February belong to the next year: 369 + 1600 + 1 =
  // 1970.
  const int64_t mp = (5 * dayOfYear + 2) / 153, day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9, year = yearOfEra + era * 400 + (month <= 2);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(daySecond / 3600),
                static_cast<long long>(daySecond / 60 % 60), static_cast<long long>(daySecond % 60));
  return text;
}

bool PlayStore::Prepare(std::string* error) {
  // A finished play must survive a crash or a power cut: each commit waits for the disk.
  if (!db_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", error)) return false;
  // A new file has version 0 and goes on to get its tables; a negative version is a failed read.
  const int64_t version = db_.UserVersion();
  if (version == kPlaysVersion) return true;
  if (version != 0) {
    *error = version < 0 ? db_.ErrorText() : "plays of a newer version of the game (" + std::to_string(version) + ")";
    return false;
  }
  // Tables and version are committed together, so work cut short leaves version 0 and is done anew
  // at the next start.
  return db_.Begin(error) && db_.Execute(kSchema, error) &&
         db_.Execute(("PRAGMA user_version = " + std::to_string(kPlaysVersion)).c_str(), error) && db_.Commit(error);
}

bool PlayStore::Open(const std::filesystem::path& path, std::string* notice, std::string* error) {
  notice->clear();
  std::string why;
  if (db_.Open(path, &why) && Prepare(&why)) return true;
  const bool damaged = db_.Damaged();
  db_.Close();
  // This compares with the first words of Prepare's message, so the two texts must change
  // together.
  if (why.rfind("plays of a newer version", 0) == 0 || !damaged) {
    // Never set aside what a newer game wrote, nor plays that a full disk or the system keeps
    // from opening: they are sound, only not ours to change, or not now.
    *error = path.u8string() + ": " + why;
    return false;
  }
  const std::filesystem::path aside = SetDatabaseAside(path);
  if (aside.empty()) {
    *error = path.u8string() + ": " + why + ", and it cannot be set aside";
    return false;
  }
  std::string made;
  if (!db_.Open(path, &made) || !Prepare(&made)) {
    // With no new store the damaged one stays the plays: its readable plays are copied from it
    // at a start that can make one.
    db_.Close();
    PutDatabaseBack(aside, path);
    *error = path.u8string() + ": " + why + ", and no new store can be made in its place (" + made + ")";
    return false;
  }
  const int64_t copied = Recover(aside);
  *notice = path.u8string() + ": " + why + "; set aside as " + aside.filename().u8string() + ", " +
            std::to_string(copied) + (copied == 1 ? " play" : " plays") + " copied from it";
  return true;
}

int64_t PlayStore::Recover(const std::filesystem::path& aside) {
  SqliteDatabase old;
  std::string ignored;
  if (!old.OpenToSalvage(aside, &ignored)) return 0;
  const std::string select = std::string("SELECT ") + kColumns + " FROM plays";
  SqliteStatement range(old, (select + " WHERE id >= ?1 ORDER BY id").c_str());
  SqliteStatement one(old, (select + " WHERE id = ?1").c_str());
  if (!range.ok() || !one.ok() || !db_.Begin(&ignored)) return 0;
  int64_t copied = 0, start = 1;
  auto copy = [&](SqliteStatement& row) {
    const PlayRecord play = ReadPlay(row);
    int64_t id = 0;
    copied += InsertPlay(db_, play, &id);
    // start moves past the row even when its insert fails, so the same row is not read again.
    start = play.id + 1;
  };
  // Plays in order while the pages read; past a page that does not, one id at a time, and
  // further and further ahead while none reads, until the plays end.
  constexpr int64_t kOneByOne = 4096;
  // Rounds that find no single play move start by 4096, 8192, 16384 and so on: from 1 to 4097,
  // 12289, 28673. A play found by its own id sets the jump back to 4096; 28 rounds without one end
  // the search.
  for (int64_t jump = kOneByOne; jump < (int64_t{1} << 40);) {
    range.Reset();
    range.Bind(1, start);
    int step = 0;
    bool any = false;
    while ((step = range.Step()) == 1) copy(range), any = true;
    if (step == 0 && !any) break;
    // The rows ended without an error, so the next round starts after the last one, finds none and
    // breaks.
    if (step == 0) continue;
    bool found = false;
    for (int64_t id = start; id < start + kOneByOne && !found; ++id) {
      one.Reset();
      one.Bind(1, id);
      if (one.Step() == 1) copy(one), found = true;
    }
    if (found) {
      jump = kOneByOne;
      continue;
    }
    start += jump;
    jump *= 2;
  }
  // A failed commit keeps none of the copied plays, so the count returned is 0.
  if (!db_.Commit(&ignored)) {
    db_.Rollback();
    return 0;
  }
  return copied;
}

bool PlayStore::Save(PlayRecord* record, std::string* error) {
  // A cleared id makes InsertPlay ask for a new one, and stays 0 when the save fails.
  record->id = 0;
  int64_t id = 0;
  if (!db_.Begin(error)) return false;
  if (!InsertPlay(db_, *record, &id)) {
    *error = db_.ErrorText();
    db_.Rollback();
    return false;
  }
  if (!db_.Commit(error)) {
    db_.Rollback();
    return false;
  }
  record->id = id;
  return true;
}

bool PlayStore::Best(const ChartIdentity& chart, PlayRecord* best) {
  // Equal points go to the lower id: with 900 points at ids 3 and 7, play 3 is the best.
  SqliteStatement query(db_, (std::string("SELECT ") + kColumns +
                              " FROM plays WHERE file_hash = ?1 AND position = ?2 AND sync_offset_ms = ?3"
                              " AND music_frames = ?4 ORDER BY points DESC, id LIMIT 1")
                                 .c_str());
  if (!query.ok()) return false;
  query.BindBlob(1, chart.fileHash.data(), chart.fileHash.size());
  query.Bind(2, int64_t{chart.position});
  query.Bind(3, int64_t{chart.syncOffsetMs});
  query.Bind(4, chart.musicFrames);
  if (query.Step() != 1) return false;
  *best = ReadPlay(query);
  return true;
}

std::vector<PlayRecord> PlayStore::All() {
  std::vector<PlayRecord> plays;
  // A query that cannot be prepared gives an empty list.
  SqliteStatement query(db_, (std::string("SELECT ") + kColumns + " FROM plays ORDER BY id").c_str());
  while (query.ok() && query.Step() == 1) plays.push_back(ReadPlay(query));
  return plays;
}

/*
 * Keeps the facts of each chart file twice: in four SQLite tables that last between runs, and in
 * the map files_ that answers lookups. Open prepares the tables and loads them all into the map,
 * so Find and Keys never query the database. Update writes the tables in one transaction and
 * touches the map only after the commit, which keeps the two in step. The tables and the map share
 * one key, the bytes of the file's path.
 */
#include "library/library_index.h"

#include <cstring>

namespace {

// Raised with every change of the tables below: an index of another version is dropped and
// made anew, as it can always be.
constexpr int64_t kIndexVersion = 3;

// Update inserts without naming columns, so the order here must match its bind numbers. Paths are
// blobs because their bytes need not be UTF-8. In problems and side_files, number is the entry's
// place in its list, from 0. Two charts of one file with the same position break the primary key
// and make the whole Update fail.
constexpr const char* kSchema =
    "CREATE TABLE chart_files(path BLOB PRIMARY KEY, size INTEGER NOT NULL, write_time INTEGER NOT NULL,"
    " hash BLOB NOT NULL, title TEXT NOT NULL, artist TEXT NOT NULL, music TEXT NOT NULL,"
    " charts_left_out INTEGER NOT NULL, preview_start REAL NOT NULL, preview_length REAL NOT NULL,"
    " music_size INTEGER NOT NULL, music_write_time INTEGER NOT NULL, music_frames INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE charts(path BLOB NOT NULL, position INTEGER NOT NULL, difficulty TEXT NOT NULL,"
    " meter INTEGER NOT NULL, rows_kept INTEGER NOT NULL, rows_total INTEGER NOT NULL,"
    " text_chart TEXT NOT NULL, text_hash BLOB NOT NULL, PRIMARY KEY(path, position)) WITHOUT ROWID;"
    "CREATE TABLE problems(path BLOB NOT NULL, number INTEGER NOT NULL, line INTEGER NOT NULL,"
    " reason TEXT NOT NULL, file TEXT NOT NULL, PRIMARY KEY(path, number)) WITHOUT ROWID;"
    "CREATE TABLE side_files(path BLOB NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
    " size INTEGER NOT NULL, write_time INTEGER NOT NULL, PRIMARY KEY(path, number)) WITHOUT ROWID;";

// A stored blob of another length is not copied, and the digest keeps the value it had.
void CopyDigest(const std::vector<uint8_t>& bytes, Sha256Digest* digest) {
  if (bytes.size() == digest->size()) std::memcpy(digest->data(), bytes.data(), bytes.size());
}

std::string BlobText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// Tries the file once and, only if it is damaged, a second time with a new file in its place.
// Prepare must come before Load, whose queries need the tables of the current schema.
bool LibraryIndex::Open(const std::filesystem::path& path, std::string* notice, std::string* error) {
  notice->clear();
  files_.clear();
  std::string why;
  if (db_.Open(path, &why) && Prepare(&why) && Load(&why)) return true;
  const bool damaged = db_.Damaged();
  db_.Close();
  // An index in memory has no file to set aside, so its first failure is final.
  if (path.empty()) {
    *error = "the index in memory: " + why;
    return false;
  }
  if (!damaged) {
    // A full disk or the system keeps a sound index from opening: it stays for a later start.
    *error = path.u8string() + ": " + why;
    return false;
  }
  const std::filesystem::path aside = SetDatabaseAside(path);
  if (aside.empty()) {
    *error = path.u8string() + ": " + why + ", and it cannot be set aside";
    return false;
  }
  *notice = path.u8string() + ": " + why + "; set aside as " + aside.filename().u8string() +
            ", a new index is made from the files";
  // The failed Load may have filled part of the map: damage met in charts shows only after the
  // rows of chart_files were taken in.
  files_.clear();
  if (db_.Open(path, &why) && Prepare(&why) && Load(&why)) return true;
  *error = path.u8string() + ": " + why;
  db_.Close();
  return false;
}

// Leaves the tables at kIndexVersion, either as found or emptied and made anew. A new database has
// user_version 0 in SQLite, so it takes the same way as an old schema, with nothing to drop.
bool LibraryIndex::Prepare(std::string* error) {
  // The index is made again from the files after a crash, so a commit need not wait for the disk.
  if (!db_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", error)) return false;
  const int64_t version = db_.UserVersion();
  if (version == kIndexVersion) return true;
  if (version < 0) {
    *error = db_.ErrorText();
    return false;
  }
  // The drop, the new tables and the version number are one transaction, begun here and ended by
  // Commit. If it is cut short, the old version number stays with the old tables and the next Open
  // does it all again.
  return db_.Execute("BEGIN IMMEDIATE; DROP TABLE IF EXISTS chart_files; DROP TABLE IF EXISTS charts;"
                     " DROP TABLE IF EXISTS problems; DROP TABLE IF EXISTS side_files",
                     error) &&
         db_.Execute(kSchema, error) &&
         db_.Execute(("PRAGMA user_version = " + std::to_string(kIndexVersion)).c_str(), error) && db_.Commit(error);
}

// Fills files_ from the four tables, each read once from start to end.
bool LibraryIndex::Load(std::string* error) {
  SqliteStatement files(db_, "SELECT path, size, write_time, hash, title, artist, music, charts_left_out,"
                              " preview_start, preview_length, music_size, music_write_time, music_frames FROM chart_files");
  SqliteStatement charts(db_, "SELECT path, position, difficulty, meter, rows_kept, rows_total, text_chart, text_hash"
                              " FROM charts ORDER BY path, position");
  // The number is not read, only sorted by: push_back then restores the order in which Update
  // wrote the list.
  SqliteStatement problems(db_, "SELECT path, line, reason, file FROM problems ORDER BY path, number");
  SqliteStatement sideFiles(db_, "SELECT path, name, size, write_time FROM side_files ORDER BY path, number");
  if (!files.ok() || !charts.ok() || !problems.ok() || !sideFiles.ok()) {
    *error = db_.ErrorText();
    return false;
  }
  // Each row of a query through read(); false when the query stops on an error.
  auto every = [](SqliteStatement& query, const auto& read) {
    int step;
    while ((step = query.Step()) == 1) read();
    return step == 0;
  };
  // The chart_files rows go first because the other three reads look up the entries made here. The
  // && stops at the first query that fails, before another one is run.
  const bool read = every(files, [&] {
    ChartFileFacts& facts = files_[BlobText(files.Blob(0))];
    facts.size = files.Integer(1);
    facts.writeTime = files.Integer(2);
    CopyDigest(files.Blob(3), &facts.hash);
    facts.title = files.Text(4);
    facts.artist = files.Text(5);
    facts.music = files.Text(6);
    facts.chartsLeftOut = static_cast<int>(files.Integer(7));
    facts.previewStart = files.Real(8);
    facts.previewLength = files.Real(9);
    facts.musicLength = MusicLength{files.Integer(10), files.Integer(11), files.Integer(12)};
  }) && every(charts, [&] {
    auto file = files_.find(BlobText(charts.Blob(0)));
    // The schema does not tie charts to chart_files, so a row whose file is not in the map is
    // passed over.
    if (file == files_.end()) return;
    ChartFacts chart;
    chart.position = static_cast<int>(charts.Integer(1));
    chart.difficulty = charts.Text(2);
    chart.meter = static_cast<int>(charts.Integer(3));
    chart.rowsKept = static_cast<int>(charts.Integer(4));
    chart.rowsTotal = static_cast<int>(charts.Integer(5));
    chart.textChart = charts.Text(6);
    CopyDigest(charts.Blob(7), &chart.textHash);
    file->second.charts.push_back(chart);
  }) && every(problems, [&] {
    auto file = files_.find(BlobText(problems.Blob(0)));
    if (file != files_.end())
      file->second.problems.push_back(
          LibraryProblem{problems.Text(3), static_cast<int>(problems.Integer(1)), problems.Text(2)});
  }) && every(sideFiles, [&] {
    auto file = files_.find(BlobText(sideFiles.Blob(0)));
    if (file != files_.end())
      file->second.sideFiles.push_back(SideFile{sideFiles.Text(1), sideFiles.Integer(2), sideFiles.Integer(3)});
  });
  if (!read) {
    *error = db_.ErrorText();
    return false;
  }
  return true;
}

// Both size and time must be equal, so a file with an older time also counts as changed. The
// pointer leads into files_: a later Update may overwrite the facts behind it, or free them when
// the key is removed.
const ChartFileFacts* LibraryIndex::Find(const std::string& pathKey, int64_t size, int64_t writeTime) const {
  const auto file = files_.find(pathKey);
  if (file == files_.end() || file->second.size != size || file->second.writeTime != writeTime) return nullptr;
  return &file->second;
}

// The keys come in no fixed order, as the map is unordered.
std::vector<std::string> LibraryIndex::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(files_.size());
  for (const auto& file : files_) keys.push_back(file.first);
  return keys;
}

// Replaces all the rows of each changed file instead of comparing them with the old ones. Removed
// keys are handled before changed ones in both the tables and the map, so a key in both lists ends
// up present.
bool LibraryIndex::Update(const std::vector<std::pair<std::string, ChartFileFacts>>& changed,
                          const std::vector<std::string>& removed, std::string* error) {
  if (changed.empty() && removed.empty()) return true;
  if (!db_.Begin(error)) return false;
  SqliteStatement dropFile(db_, "DELETE FROM chart_files WHERE path = ?1");
  SqliteStatement dropCharts(db_, "DELETE FROM charts WHERE path = ?1");
  SqliteStatement dropProblems(db_, "DELETE FROM problems WHERE path = ?1");
  SqliteStatement dropSideFiles(db_, "DELETE FROM side_files WHERE path = ?1");
  SqliteStatement addFile(db_, "INSERT INTO chart_files VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  SqliteStatement addChart(db_, "INSERT INTO charts VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  SqliteStatement addProblem(db_, "INSERT INTO problems VALUES(?1, ?2, ?3, ?4, ?5)");
  SqliteStatement addSideFile(db_, "INSERT INTO side_files VALUES(?1, ?2, ?3, ?4, ?5)");
  bool ok = dropFile.ok() && dropCharts.ok() && dropProblems.ok() && dropSideFiles.ok() && addFile.ok() &&
            addChart.ok() && addProblem.ok() && addSideFile.ok();
  // After the first failure ok stays false and no further statement is stepped, though the loops
  // run on to their end. The reset is needed each time, since SQLite refuses new values on a
  // statement that has been stepped and not reset.
  auto run = [&ok](SqliteStatement& statement) {
    ok = ok && statement.Step() == 0;
    statement.Reset();
  };
  auto drop = [&](const std::string& key) {
    for (SqliteStatement* statement : {&dropFile, &dropCharts, &dropProblems, &dropSideFiles}) {
      statement->BindBlob(1, key.data(), key.size());
      run(*statement);
    }
  };
  for (const std::string& key : removed) drop(key);
  for (const auto& [key, facts] : changed) {
    // Without this, the insert would meet the old primary key, and a file that went from 3 charts
    // to 2 would keep its third row. For a new file it deletes nothing.
    drop(key);
    addFile.BindBlob(1, key.data(), key.size());
    addFile.Bind(2, facts.size);
    addFile.Bind(3, facts.writeTime);
    addFile.BindBlob(4, facts.hash.data(), facts.hash.size());
    addFile.Bind(5, facts.title);
    addFile.Bind(6, facts.artist);
    addFile.Bind(7, facts.music);
    addFile.Bind(8, int64_t{facts.chartsLeftOut});
    addFile.BindReal(9, facts.previewStart);
    addFile.BindReal(10, facts.previewLength);
    addFile.Bind(11, facts.musicLength.size);
    addFile.Bind(12, facts.musicLength.writeTime);
    addFile.Bind(13, facts.musicLength.frames);
    run(addFile);
    for (const ChartFacts& chart : facts.charts) {
      addChart.BindBlob(1, key.data(), key.size());
      addChart.Bind(2, int64_t{chart.position});
      addChart.Bind(3, chart.difficulty);
      addChart.Bind(4, int64_t{chart.meter});
      addChart.Bind(5, int64_t{chart.rowsKept});
      addChart.Bind(6, int64_t{chart.rowsTotal});
      addChart.Bind(7, chart.textChart);
      addChart.BindBlob(8, chart.textHash.data(), chart.textHash.size());
      run(addChart);
    }
    for (size_t i = 0; i < facts.problems.size(); ++i) {
      addProblem.BindBlob(1, key.data(), key.size());
      // The index in the list becomes number, which keeps the rows of one file apart and gives
      // Load their order.
      addProblem.Bind(2, static_cast<int64_t>(i));
      addProblem.Bind(3, int64_t{facts.problems[i].line});
      addProblem.Bind(4, facts.problems[i].reason);
      addProblem.Bind(5, facts.problems[i].file);
      run(addProblem);
    }
    for (size_t i = 0; i < facts.sideFiles.size(); ++i) {
      addSideFile.BindBlob(1, key.data(), key.size());
      addSideFile.Bind(2, static_cast<int64_t>(i));
      addSideFile.Bind(3, facts.sideFiles[i].name);
      addSideFile.Bind(4, facts.sideFiles[i].size);
      addSideFile.Bind(5, facts.sideFiles[i].writeTime);
      run(addSideFile);
    }
  }
  // The error text is taken before the rollback, which runs on the same connection.
  if (!ok) {
    *error = db_.ErrorText();
    db_.Rollback();
    return false;
  }
  if (!db_.Commit(error)) {
    db_.Rollback();
    return false;
  }
  // Reached only once the commit has succeeded; after a failure the map still holds what the
  // tables hold.
  for (const std::string& key : removed) files_.erase(key);
  for (const auto& [key, facts] : changed) files_[key] = facts;
  return true;
}

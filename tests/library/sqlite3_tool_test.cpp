// The plays on the disk as anyone reads them: with the sqlite3 command-line tool, after the
// store is closed.
#include <gtest/gtest.h>

#include <string>

#include "library/play_store.h"
#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

// The shell sees the file in single quotes and the query in double quotes, so a query may hold
// SQL's single-quoted strings but no double quote, dollar sign or backtick. A failed run is
// recorded without ending the test, and its output is still returned.
std::string Sqlite(const std::string& file, const std::string& query) {
  CommandRun run = RunCommand("sqlite3 '" + file + "' \"" + query + "\"");
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// SQLite's hex() writes capital letters, so the expected digest is raised to match; only ASCII a
// to z change.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

TEST(PlayStore, ThePlaysAsTheSqlite3ToolReadsThem) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data";
  const StepChartText chart{"dance-single", "Hard", "7", PlainNotes()};
  // The same chart twice: the two agree in everything but their position in the file, so the 2
  // read back below can only be the second one's.
  WriteSong(songs, "Pack", "Song", "s.sm", StepFileText(false, "Song", "s.ogg", {chart, chart}), "s.ogg");
  MakeDirs(data);
  LibraryScan scan;
  std::string notice, error;
  ASSERT_TRUE(ScanLibrary({songs}, data, &scan, &error)) << error;
  ASSERT_EQ(scan.songs.size(), 1u);
  const ChartIdentity second = scan.songs[0].charts[1].identity;
  const std::string file = data + "/" + kLibraryPlaysName;
  {
    PlayStore store;
    ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
    PlayRecord play;
    play.date = "2027-01-04T10:00:00Z";
    play.chart = second;
    play.difficulty = "Hard";
    play.greats = 16, play.goods = 1, play.misses = 2, play.points = 8301, play.grade = 8;
    // The zero byte and 0xFF show that the log is kept as bytes with a length: as text it would
    // end after "keys".
    play.keyLog = {'k', 'e', 'y', 's', 0, 0xFF};
    ASSERT_TRUE(store.Save(&play, &error)) << error;
    // The same record saved again must become a second row, id 2 with 100 points, and leave the
    // first at 8301.
    play.points = 100;
    ASSERT_TRUE(store.Save(&play, &error)) << error;
  }
  // WAL mode is written in the database file itself, so a new connection by the tool still reports
  // it.
  EXPECT_EQ(Sqlite(file, "PRAGMA journal_mode"), "wal\n");
  EXPECT_EQ(Sqlite(file, "SELECT id, date, hex(file_hash), position, sync_offset_ms, music_frames, difficulty, greats,"
                         " goods, misses, points, grade, hex(key_log) FROM plays ORDER BY id"),
            "1|2027-01-04T10:00:00Z|" + Upper(DigestHex(second.fileHash)) + "|2|0|6|Hard|16|1|2|8301|8|6B657973" +
                "00FF\n2|2027-01-04T10:00:00Z|" + Upper(DigestHex(second.fileHash)) +
                "|2|0|6|Hard|16|1|2|100|8|6B65797300FF\n");
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check"), "ok\n");
  // The index too is a database anyone can read: the chart file and its two charts.
  EXPECT_EQ(Sqlite(data + "/" + kLibraryIndexName,
                   "SELECT count(*), (SELECT group_concat(difficulty || ' ' || meter || ' ' || rows_kept || '/' ||"
                   " rows_total) FROM charts) FROM chart_files"),
            "1|Hard 7 16/16,Hard 7 16/16\n");
}

}  // namespace

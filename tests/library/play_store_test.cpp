// The plays of library charts: the best found by the chart's identity through a pack's rename
// and not after a chart's edit, and a damaged store set aside with its readable plays copied.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "library/play_store.h"
#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The key log is derived from the points: byte i is (i * 7 + points) modulo 256, so a log for 7500
// points starts with 76. Plays of different points thus get different logs, and a log returned
// with the wrong play shows up. The id stays unset here; Save fills it in.
PlayRecord Play(const ChartIdentity& chart, int points, const std::string& date, size_t keyLogBytes = 40) {
  PlayRecord play;
  play.date = date;
  play.chart = chart;
  play.difficulty = "Hard";
  play.greats = points / 500;
  play.goods = 1;
  play.misses = 2;
  play.points = points;
  play.grade = points % 10;
  for (size_t i = 0; i < keyLogBytes; ++i) play.keyLog.push_back(static_cast<uint8_t>(i * 7 + points));
  return play;
}

// EXPECT and not ASSERT, since ASSERT needs a function that returns void. After a failed scan the
// caller still gets a result, so it checks the song count before it indexes.
LibraryScan Scan(const std::string& songs, const std::string& data) {
  LibraryScan scan;
  std::string error;
  EXPECT_TRUE(ScanLibrary({Utf8Path(songs)}, Utf8Path(data), &scan, &error)) << error;
  return scan;
}

// The first column of the query's first row, as text.
std::string Query(const std::string& file, const char* sql) {
  // Failures come back as text too, so a caller's comparison with "0" or "ok" fails and prints the
  // reason.
  SqliteDatabase db;
  std::string error;
  if (!db.Open(Utf8Path(file), &error)) return error;
  SqliteStatement query(db, sql);
  return query.ok() && query.Step() == 1 ? query.Text(0) : db.ErrorText();
}

TEST(PlayStore, TheBestIsTheEarliestWithTheMostPointsAndSurvivesARename) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data";
  const StepChartText chart{"dance-single", "Hard", "7", PlainNotes()};
  // The same chart twice in one file: file hash and rows are equal, and only the position can tell
  // the two identities apart.
  WriteSong(songs, "Pack", "Song", "s.sm", StepFileText(false, "Song", "s.ogg", {chart, chart}), "s.ogg");
  MakeDirs(data);
  LibraryScan scan = Scan(songs, data);
  ASSERT_EQ(scan.songs.size(), 1u);
  const ChartIdentity first = scan.songs[0].charts[0].identity, second = scan.songs[0].charts[1].identity;
  ASSERT_NE(first, second) << "the same rows at another position are another chart";
  EXPECT_EQ(ChartKey(second), DigestHex(second.fileHash) + "/2/0/6");

  const std::string file = data + "/" + kLibraryPlaysName;
  {
    PlayStore store;
    std::string notice, error;
    ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
    EXPECT_EQ(notice, "");
    // The two plays of 7500 points make the tie. The 8000 belongs to the second chart and would
    // surface if Best ignored the identity. Each play is copied out of the list because Save
    // writes its id into the record.
    for (PlayRecord play : {Play(first, 7000, "2027-01-01T10:00:00Z"), Play(first, 7500, "2027-01-02T10:00:00Z"),
                            Play(first, 7500, "2027-01-03T10:00:00Z"), Play(second, 8000, "2027-01-04T10:00:00Z")}) {
      ASSERT_TRUE(store.Save(&play, &error)) << error;
      EXPECT_GT(play.id, 0);
    }
    PlayRecord best;
    ASSERT_TRUE(store.Best(first, &best));
    EXPECT_EQ(best.points, 7500);
    EXPECT_EQ(best.date, "2027-01-02T10:00:00Z") << "the earliest of the two best";
    // Both plays of 7500 points carry this same log, so only the date above settles which of them
    // was found.
    EXPECT_EQ(best.keyLog, Play(first, 7500, "").keyLog);
  }
  // The pack renamed: the same charts, the same records.
  fs::rename(Utf8Path(songs + "/Pack"), Utf8Path(songs + "/Renamed pack"));
  LibraryScan renamed = Scan(songs, data);
  ASSERT_EQ(renamed.songs.size(), 1u);
  EXPECT_EQ(renamed.songs[0].pack, "Renamed pack");
  EXPECT_EQ(renamed.songs[0].charts[0].identity, first);
  PlayStore store;
  std::string notice, error;
  ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
  PlayRecord best;
  ASSERT_TRUE(store.Best(renamed.songs[0].charts[0].identity, &best));
  EXPECT_EQ(best.points, 7500);

  // The chart edited: a new chart, with no record yet.
  const std::string path = songs + "/Renamed pack/Song/s.sm";
  // The added line leaves the rows alone but changes the file's bytes, and the identity holds the
  // file's hash.
  WriteBytes(Utf8Path(path), ReadText(Utf8Path(path)) + "// edited\n");
  LibraryScan edited = Scan(songs, data);
  ASSERT_EQ(edited.songs.size(), 1u);
  EXPECT_NE(edited.songs[0].charts[0].identity, first);
  EXPECT_FALSE(store.Best(edited.songs[0].charts[0].identity, &best));
}

TEST(PlayStore, ADamagedStoreIsSetAsideAndItsReadablePlaysCopied) {
  TempDir dir;
  const std::string file = dir / "plays.db";
  ChartIdentity chart;
  chart.fileHash[0] = 0xAB;
  chart.position = 1;
  std::vector<PlayRecord> saved;
  {
    PlayStore store;
    std::string notice, error;
    ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
    // Key logs of 3000 bytes: about one play to each 4096-byte page.
    for (int i = 0; i < 60; ++i) {
      PlayRecord play = Play(chart, 1000 + i, "2027-01-01T00:00:00Z", 3000);
      ASSERT_TRUE(store.Save(&play, &error)) << error;
      // Kept after Save, so that the record has its id; the checks below expect play n at index n
      // - 1.
      saved.push_back(play);
    }
  }
  // The first column of a checkpoint's row is its busy flag, and 0 means that nothing blocked it.
  // Pages still in the write-ahead log would escape the damage done to the main file below.
  ASSERT_EQ(Query(file, "PRAGMA wal_checkpoint(TRUNCATE)"), "0") << "every page in the main file";
  std::vector<uint8_t> bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 40u * 4096);
  // Overwrites the 31st page, bytes 122880 to 126975, and leaves the header on the first page
  // intact, so the file still looks like a database. The size check above keeps the range inside
  // the buffer.
  for (size_t i = 30 * 4096; i < 31 * 4096; ++i) bytes[i] = static_cast<uint8_t>(i * 131);
  WriteBytes(file, bytes);

  PlayStore store;
  std::string notice, error;
  ASSERT_TRUE(store.Open(file, &notice, &error)) << error;
  EXPECT_NE(notice.find("; set aside as plays.db.damaged-1, "), std::string::npos) << notice;
  EXPECT_EQ(ReadBytes(dir / "plays.db.damaged-1"), bytes) << "set aside as it was";
  const std::vector<PlayRecord> copied = store.All();
  EXPECT_NE(notice.find(std::to_string(copied.size()) + " plays copied from it"), std::string::npos) << notice;
  EXPECT_GE(copied.size(), 57u) << "all but the plays of the damaged page";
  // Fewer than 60 proves that the overwritten page did hold part of a play.
  EXPECT_LT(copied.size(), 60u);
  for (const PlayRecord& play : copied) {
    // The ids must survive the copy, and these bounds guard the indexing below: id 60 reads
    // saved[59].
    ASSERT_GE(play.id, 1);
    ASSERT_LE(play.id, 60);
    EXPECT_EQ(play.keyLog, saved[static_cast<size_t>(play.id - 1)].keyLog);
    EXPECT_EQ(play.points, saved[static_cast<size_t>(play.id - 1)].points);
  }
  PlayRecord play = Play(chart, 99999, "2027-02-01T00:00:00Z");
  ASSERT_TRUE(store.Save(&play, &error)) << "the new store takes plays";
  EXPECT_EQ(Query(file, "PRAGMA integrity_check"), "ok");

  // Bytes that are no database at all: set aside, nothing to copy.
  const std::string noise = dir / "noise.db";
  WriteBytes(noise, std::string(10000, 'z'));
  PlayStore fresh;
  // The notice still holds the text of the earlier open, whose count is 57 to 59, so an unchanged
  // notice could not pass the next check.
  ASSERT_TRUE(fresh.Open(noise, &notice, &error)) << error;
  EXPECT_NE(notice.find("0 plays copied"), std::string::npos) << notice;
  EXPECT_TRUE(fresh.All().empty());
}

TEST(PlayStore, ADateIsTheUtcTimeInItsFixedForm) {
  const std::time_t before = std::time(nullptr);
  const std::string date = PlayDateNow();
  const std::time_t after = std::time(nullptr);
  // The C library's own UTC, at some second between the two readings.
  bool same = false;
  // The clock may tick between the readings: with 11:59:59 before and 12:00:00 after, either date
  // is right.
  for (std::time_t t = before; t <= after; ++t) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    same |= date == text;
  }
  EXPECT_TRUE(same) << date;
}

}  // namespace

// The library scan against songs folders made in the test: packs of .sm and .ssc files, names
// as the system gives them, the index that spares a second scan all reading, and the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Every path under dir with its size and last write: what a scan must leave as it was.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto time = fs::last_write_time(entry.path()).time_since_epoch().count();
    files[entry.path().u8string()] = std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + "/" +
                                     std::to_string(time) + "/" +
                                     std::to_string(static_cast<int>(entry.status().permissions()));
  }
  return files;
}

LibraryScan Scan(const std::string& songs, const std::string& data) {
  LibraryScan scan;
  std::string error;
  EXPECT_TRUE(ScanLibrary({Utf8Path(songs)}, Utf8Path(data), &scan, &error)) << error;
  return scan;
}

TEST(SongScan, PacksOfSmAndSscFilesAsThePlayerKeepsThem) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data";
  MakeDirs(Utf8Path(data));
  const StepChartText easy{"dance-single", "Easy", "3", PlainNotes()};
  const StepChartText hard{"dance-single", "Challenge", "12", PlainNotes() + ",\n1100\n0000\n1110\n0000\n"};
  const StepChartText doubles{"dance-double", "Hard", "9", "10000000\n"};
  // A .sm whose #MUSIC differs in letter case from its file.
  WriteSong(songs, "Alpha", "One", "one.sm", StepFileText(false, "First", "ONE.OGG", {easy, doubles, hard}), "one.ogg");
  // A folder of both: the .ssc wins.
  WriteSong(songs, "Alpha", "Two", "two.ssc", StepFileText(true, "Second", "two.ogg", {hard}), "two.ogg");
  WriteBytes(Utf8Path(songs + "/Alpha/Two/two.sm"), StepFileText(false, "Old", "two.ogg", {easy}));
  // A pack synced to ITG's offset, and a song folder with a Japanese name (曲).
  WriteBytes(Utf8Path(songs + "/Beta/pack.ini"), std::string("[Group]\r\nVersion=1\r\nSyncOffset=ITG\r\n"));
  WriteSong(songs, "Beta", "\xE6\x9B\xB2", "x.sm", StepFileText(false, "", "x.ogg", {easy}), "x.ogg");
  const auto before = Snapshot(songs);

  LibraryScan scan = Scan(songs, data);
  EXPECT_EQ(Snapshot(songs), before) << "the songs folder is never written";
  ASSERT_EQ(scan.songs.size(), 3u) << LibraryReport(scan);
  const LibrarySong& one = scan.songs[0];
  EXPECT_EQ(one.pack, "Alpha");
  EXPECT_EQ(one.title, "First");
  EXPECT_EQ(one.artist, "Tester");
  EXPECT_EQ(one.music.filename(), "one.ogg");
  ASSERT_EQ(one.charts.size(), 2u) << "the double chart is no single chart";
  EXPECT_EQ(one.charts[0].facts.difficulty, "Easy");
  EXPECT_EQ(one.charts[0].facts.meter, 3);
  EXPECT_EQ(one.charts[0].facts.rowsKept, 16);
  EXPECT_EQ(one.charts[0].facts.rowsTotal, 16);
  EXPECT_EQ(one.charts[1].facts.difficulty, "Challenge");
  EXPECT_EQ(one.charts[1].facts.rowsKept, 17) << "the row of three notes is left out";
  EXPECT_EQ(one.charts[1].facts.rowsTotal, 18);
  EXPECT_EQ(one.charts[0].identity.position, 1);
  EXPECT_EQ(one.charts[1].identity.position, 2);
  const std::string bytes = ReadText(Utf8Path(songs + "/Alpha/One/one.sm"));
  EXPECT_EQ(one.charts[0].identity.fileHash, Sha256Of(bytes.data(), bytes.size()));
  EXPECT_EQ(one.charts[0].identity.syncOffsetMs, 0);
  EXPECT_EQ(one.charts[0].identity.musicFrames, 6) << "a tenth of a second of music, in frames rounded up";
  EXPECT_EQ(scan.songs[1].title, "Second");
  EXPECT_EQ(scan.songs[1].chartFile.filename(), "two.ssc");
  EXPECT_EQ(scan.songs[2].folder, "\xE6\x9B\xB2");
  EXPECT_EQ(scan.songs[2].title, "\xE6\x9B\xB2") << "no #TITLE: the folder's name";
  EXPECT_EQ(scan.songs[2].charts[0].identity.syncOffsetMs, 9);
  EXPECT_EQ(scan.chartFiles, 3u);
  EXPECT_EQ(scan.filesRead, 3u);
  EXPECT_EQ(scan.songsLeftOut, 0u);
  EXPECT_EQ(ReadText(Utf8Path(data + "/library.log")), "3 songs, 4 charts; 0 songs and 0 charts left out\n");

  // A second scan reads no chart file and finds the same.
  LibraryScan again = Scan(songs, data);
  EXPECT_EQ(again.filesRead, 0u);
  EXPECT_EQ(again.chartFiles, 3u);
  ASSERT_EQ(again.songs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(again.songs[i].charts.size(), scan.songs[i].charts.size());
    for (size_t k = 0; k < scan.songs[i].charts.size(); ++k) {
      EXPECT_EQ(again.songs[i].charts[k].identity, scan.songs[i].charts[k].identity);
      EXPECT_EQ(again.songs[i].charts[k].facts.rowsKept, scan.songs[i].charts[k].facts.rowsKept);
    }
    EXPECT_EQ(again.songs[i].title, scan.songs[i].title);
  }
  EXPECT_EQ(Snapshot(songs), before);

  // One file changed: that one is read again, and only that one.
  WriteBytes(Utf8Path(songs + "/Alpha/Two/two.ssc"), StepFileText(true, "Second, edited", "two.ogg", {hard, easy}));
  LibraryScan third = Scan(songs, data);
  EXPECT_EQ(third.filesRead, 1u);
  ASSERT_EQ(third.songs.size(), 3u);
  EXPECT_EQ(third.songs[1].title, "Second, edited");
  EXPECT_EQ(third.songs[1].charts.size(), 2u);
  // A song removed leaves the index.
  fs::remove_all(Utf8Path(songs + "/Alpha/One"));
  EXPECT_EQ(Scan(songs, data).songs.size(), 2u);
  EXPECT_EQ(Scan(songs, data).filesRead, 0u);
}

TEST(SongScan, ADamagedIndexIsSetAsideAndMadeAnew) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data";
  WriteSong(songs, "P", "S", "s.sm", StepFileText(false, "S", "s.ogg", {{"dance-single", "Easy", "1", PlainNotes()}}),
            "s.ogg");
  const std::string damage(5000, 'x');
  WriteBytes(Utf8Path(data + "/library-index.db"), damage);
  LibraryScan scan = Scan(songs, data);
  EXPECT_EQ(scan.songs.size(), 1u);
  EXPECT_EQ(scan.filesRead, 1u);
  ASSERT_EQ(scan.notices.size(), 1u);
  EXPECT_NE(scan.notices[0].find("set aside as library-index.db.damaged-1, a new index is made"), std::string::npos)
      << scan.notices[0];
  EXPECT_EQ(ReadText(Utf8Path(data + "/library-index.db.damaged-1")), damage) << "set aside, never deleted";
  EXPECT_NE(ReadText(Utf8Path(data + "/library.log")).find(scan.notices[0]), std::string::npos);
  LibraryScan again = Scan(songs, data);
  EXPECT_TRUE(again.notices.empty()) << again.notices[0];
  EXPECT_EQ(again.filesRead, 0u) << "the new index works";
}

}  // namespace

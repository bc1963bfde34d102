// Names as a POSIX system gives them: bytes, UTF-8 by custom. A name that is not UTF-8 is read
// as Shift-JIS (code page 932), as Japanese packs were written, and opened by its own bytes.
#include <gtest/gtest.h>

#include <string>

#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"

namespace {

TEST(SongNames, ANameThatIsNotUtf8IsReadAsShiftJis) {
  TempDir dir;
  const std::string songs = dir / "songs";
  const StepChartText chart{"dance-single", "Easy", "2", PlainNotes()};
  // 曲 in Shift-JIS as the song folder, the title (タイトル) in Shift-JIS too; a pack whose
  // name is neither UTF-8 nor Shift-JIS.
  const std::string song = "\x8B\xC8", pack = "\xFF\xFEpack";
  WriteSong(songs, pack, song, "s.sm", StepFileText(false, "\x83\x5E\x83\x43\x83\x67\x83\x8B", "s.ogg", {chart}), "s.ogg");
  LibraryScan scan;
  std::string error;
  ASSERT_TRUE(ScanLibrary({songs}, {}, &scan, &error)) << error;
  ASSERT_EQ(scan.songs.size(), 1u) << LibraryReport(scan);
  EXPECT_EQ(scan.songs[0].folder, "\xE6\x9B\xB2");
  EXPECT_EQ(scan.songs[0].title, "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB");
  EXPECT_EQ(scan.songs[0].pack, "\\xFF\\xFEpack") << "shown byte by byte, still read";
  EXPECT_EQ(scan.songs[0].chartFile.native(), songs + "/" + pack + "/" + song + "/s.sm");
  EXPECT_EQ(scan.songs[0].charts.size(), 1u);
}

}  // namespace

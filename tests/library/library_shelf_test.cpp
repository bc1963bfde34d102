// The shelf, the library as the running game holds it: its scan on a thread of the kit's
// background work or inline, the songs handed over pack by pack in the wheel's order, and a scan
// stopped by the game's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "library/library_index.h"
#include "library/library_shelf.h"
#include "library/song_order.h"
#include "platform/background_work.h"
#include "song_files.h"
#include "test_support.h"

namespace {

// Songs, pack and song folder, with a title each.
struct Named {
  std::string pack, folder, title;
};

std::vector<std::string> Listed(const std::vector<LibrarySong>& songs) {
  std::vector<std::string> out;
  for (const LibrarySong& song : songs) out.push_back(song.pack + "/" + song.folder);
  return out;
}

void WriteLibrary(const std::string& songs, const std::vector<Named>& named) {
  const StepChartText easy{"dance-single", "Easy", "3", PlainNotes()};
  for (const Named& song : named)
    WriteSong(songs, song.pack, song.folder, "s.sm", StepFileText(false, song.title, "s.ogg", {easy}), "s.ogg");
}

// The shelf's songs once its scan is over, with every list seen on the way.
std::vector<LibrarySong> Finished(std::vector<std::vector<std::string>>* seen) {
  for (;;) {
    const ShelfView view = UpdateShelf();
    EXPECT_NE(view.songs, nullptr);
    if (seen != nullptr && (seen->empty() || Listed(*view.songs) != seen->back())) seen->push_back(Listed(*view.songs));
    if (!view.scanning) return *view.songs;
  }
}

class ShelfTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseShelf();
    SetBackgroundWorkInline(false);
  }
};

TEST(SongOrder, TitlesCompareCaseFolded) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Hello World", "hello world"},
      {"\xC3\x89" "CLAIR", "\xC3\xA9" "clair"},            // É
      {"\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x82\xC3\xB3" "d\xC5\xBA"},  // ŁÓDŹ
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
      {"\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"},             // ЁЖ
      {"\xEF\xBC\xA1\xEF\xBC\xBA", "\xEF\xBD\x81\xEF\xBD\x9A"},  // full-width A Z
      {"\xE6\x9B\xB2 \xC3\x97", "\xE6\x9B\xB2 \xC3\x97"},   // 曲 and the multiplication sign stay
      {"cut \xC3", "cut \xC3"},                             // a broken sequence is copied
  };
  for (const auto& c : cases) EXPECT_EQ(CaseFolded(c.text), c.folded) << c.text;
  LibrarySong a, b;
  a.pack = b.pack = "P";
  a.title = "beta";
  b.title = "Alpha";
  EXPECT_TRUE(SongBefore(b, a));
  b.title = "BETA";
  a.folder = "2";
  b.folder = "1";
  EXPECT_TRUE(SongBefore(b, a)) << "same title: the folder decides";
  a.pack = "A";
  EXPECT_TRUE(SongBefore(a, b)) << "the pack first";
}

TEST_F(ShelfTest, TheScanOnAThreadGivesWhatTheInlineScanGivesPackByPack) {
  TempDir dir;
  const std::string songs = dir / "songs";
  std::vector<Named> named;
  for (int pack = 0; pack < 6; ++pack)
    for (int song = 0; song < 8; ++song)
      named.push_back({"Pack " + std::to_string(pack), "Song " + std::to_string(song),
                       std::string(song % 2 ? "b" : "B") + std::to_string(7 - song)});
  named.push_back({"Pack 0", "x", "\xC3\xA9t\xC3\xA9"});  // été after every B
  named.push_back({"Pack 0", "y", "a"});
  WriteLibrary(songs, named);

  SetBackgroundWorkInline(true);
  OpenShelf({Utf8Path(songs)}, Utf8Path(dir / "data-inline"));
  const ShelfView first = UpdateShelf();
  EXPECT_FALSE(first.scanning) << "an inline scan is over when the shelf opens";
  const std::vector<std::string> inlineList = Listed(*first.songs);
  EXPECT_EQ(first.chartFilesRead, named.size());
  EXPECT_EQ(first.chartFiles, named.size());
  CloseShelf();
  ASSERT_EQ(inlineList.size(), named.size());
  EXPECT_EQ(inlineList.front(), "Pack 0/y");
  EXPECT_EQ(inlineList[1], "Pack 0/Song 7") << "b0 by its folded title";
  EXPECT_EQ(inlineList[2], "Pack 0/Song 6") << "B1 after b0";
  EXPECT_EQ(inlineList[8], "Pack 0/Song 0");
  EXPECT_EQ(inlineList[9], "Pack 0/x");

  SetBackgroundWorkInline(false);
  OpenShelf({Utf8Path(songs)}, Utf8Path(dir / "data-thread"));
  std::vector<std::vector<std::string>> seen;
  const std::vector<LibrarySong> threaded = Finished(&seen);
  EXPECT_EQ(Listed(threaded), inlineList);
  // Every list on the way holds whole packs, in the final order.
  for (const std::vector<std::string>& list : seen) {
    std::set<std::string> packs;
    for (const std::string& song : list) packs.insert(song.substr(0, song.find('/')));
    std::vector<std::string> whole;
    for (const std::string& song : inlineList)
      if (packs.count(song.substr(0, song.find('/')))) whole.push_back(song);
    EXPECT_EQ(list, whole);
  }
  const ShelfView last = UpdateShelf();
  EXPECT_EQ(last.chartFilesRead, named.size());
  EXPECT_EQ(UpdateShelf().version, last.version) << "nothing new, the same version";
  CloseShelf();

  // A second start reads the index only.
  OpenShelf({Utf8Path(songs)}, Utf8Path(dir / "data-thread"));
  EXPECT_EQ(Listed(Finished(nullptr)), inlineList);
  EXPECT_EQ(UpdateShelf().chartFilesRead, 0u);
  EXPECT_EQ(UpdateShelf().chartFiles, named.size());
}

TEST_F(ShelfTest, AShelfClosedDuringItsScanStopsItAndTheNextStartFinishesIt) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data";
  std::vector<Named> named;
  for (int song = 0; song < 400; ++song) named.push_back({"P" + std::to_string(song / 50), std::to_string(song), "t"});
  WriteLibrary(songs, named);
  OpenShelf({Utf8Path(songs)}, Utf8Path(data));
  CloseShelf();  // at once: the scan stops at its next song folder, or has ended
  EXPECT_FALSE(ShelfInUse());
  size_t indexed = 0;
  {
    LibraryIndex index;
    std::string notice, error;
    ASSERT_TRUE(index.Open(Utf8Path(data + "/library-index.db"), &notice, &error)) << error;
    indexed = index.Keys().size();
  }
  OpenShelf({Utf8Path(songs)}, Utf8Path(data));
  const std::vector<LibrarySong> all = Finished(nullptr);
  EXPECT_EQ(all.size(), named.size());
  EXPECT_EQ(UpdateShelf().chartFilesRead, named.size() - indexed) << "what the stopped scan read stays in the index";
  CloseShelf();
  EXPECT_EQ(ReadText(Utf8Path(data + "/library.log")), "400 songs, 400 charts; 0 songs and 0 charts left out\n");
}

TEST_F(ShelfTest, AProgramThatEndsDuringAScanEndsWellWithoutCloseShelf) {
  TempDir dir;
  const std::string songs = dir / "songs";
  std::vector<Named> named;
  for (int song = 0; song < 300; ++song) named.push_back({"P" + std::to_string(song / 30), std::to_string(song), "t"});
  WriteLibrary(songs, named);
  // The child is this process forked, not the program started again: under an emulator such as
  // qemu-user the test program cannot start itself. Forking is safe here: the fixture ends every
  // shelf, so no other thread runs when the child is made, and the scan's thread is the child's.
  // (Under ThreadSanitizer gtest counts the sanitizer's own thread and warns; the sanitizer holds
  // its own locks across the fork.)
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        OpenShelf({Utf8Path(songs)}, Utf8Path(dir / "data"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

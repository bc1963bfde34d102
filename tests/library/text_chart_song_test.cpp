// Songs of the game's own text charts: a .lumaroc beside them in a song folder, read into the
// same songs and charts as the step files are, with their rows kept, identity and problems.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Rows a second apart, each lane of the four arrows in turn.
std::string TextChart(int rows, const std::string& title = "") {
  // The lanes repeat every four rows: with the times below, row 0 is "@60 up", row 1 "@80 down",
  // and row 4 "@140 up" again.
  const char* lanes[4] = {"up", "down", "left", "right"};
  std::string text = title.empty() ? "" : "title " + title + "\n";
  for (int row = 0; row < rows; ++row) text += "@" + std::to_string(60 + 20 * row) + " " + lanes[row % 4] + "\n";
  return text;
}

// The tests call this for song folders that do not exist yet, and rely on WriteBytes to make them.
void WriteFile(const std::string& path, const std::string& bytes) { WriteBytes(Utf8Path(path), bytes); }

// A failed scan is recorded but does not end the test, and the result is returned as it stands.
// Callers therefore assert the number of songs before they index into them.
LibraryScan Scan(const std::string& songs, const std::string& data) {
  LibraryScan scan;
  std::string error;
  EXPECT_TRUE(ScanLibrary({Utf8Path(songs)}, Utf8Path(data), &scan, &error)) << error;
  return scan;
}

// One songs folder is scanned three times over the same data folder: first for what is read, then
// unchanged, then with one text chart edited. The later scans are compared with the first, so its
// result has to stay as it was.
TEST(TextChartSongs, ALumarocFileMakesASongOfItsTextChartsAsAStepFileDoes) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data", song = songs + "/Mine/Rain";
  MakeDirs(Utf8Path(data));
  // The spellings differ from the expected ones on purpose: "Rain.OGG" must find rain.ogg, and
  // "challenge" must come out as Challenge. The space in "easy one.chart" means that a chart line
  // cannot simply be split at its first space: the last two words are the difficulty and the
  // meter.
  WriteFile(song + "/rain.lumaroc",
            "# My own song\n"
            "title Morning Rain\n"
            "artist The Authors\n"
            "music Rain.OGG\n"
            "preview 12.5 10\n"
            "chart easy one.chart Easy 3\n"
            "chart hard.chart challenge 11\n");
  WriteFile(song + "/easy one.chart", TextChart(1500, "ignored: the .lumaroc names the song"));
  // The other way to write rows, without '@', under a bpm and an offset. "1 down left" is one row
  // of two lanes, so the file counts 3 rows, not 4.
  WriteFile(song + "/hard.chart", "bpm 120\noffset 60\n0 up\n1 down left\n2 right\n");
  WriteFile(song + "/rain.ogg", ShortMusic());
  // The pack's SyncOffset is StepMania's: a text chart is in frames of its music already.
  WriteFile(songs + "/Mine/pack.ini", "[Group]\nSyncOffset=ITG\n");
  // A step file beside a .lumaroc wins, as the .ssc wins over the .sm.
  WriteSong(songs, "Mine", "Both", "both.sm", StepFileText(false, "Step file", "b.ogg", {{"dance-single", "Easy", "2", PlainNotes()}}),
            "b.ogg");
  // This .lumaroc and its chart are sound in themselves, so the title "Step file" below can only
  // come from the .sm being preferred, not from a fault here.
  WriteFile(songs + "/Mine/Both/both.lumaroc", "title Text\nmusic b.ogg\nchart b.chart Hard 5\n");
  WriteFile(songs + "/Mine/Both/b.chart", TextChart(4));

  const LibraryScan scan = Scan(songs, data);
  ASSERT_EQ(scan.songs.size(), 2u) << LibraryReport(scan);
  // The folder Both comes before Rain by name, yet Rain's song is first: the order agrees with the
  // titles, "Morning Rain" before "Step file". The indexes below depend on it.
  EXPECT_EQ(scan.songs[0].title, "Morning Rain");
  EXPECT_EQ(scan.songs[1].title, "Step file");
  EXPECT_EQ(scan.songs[1].chartFile.filename(), "both.sm");
  EXPECT_TRUE(scan.songs[1].charts[0].textChartFile.empty()) << "a step file's chart is read from the song's file";
  const LibrarySong& rain = scan.songs[0];
  EXPECT_EQ(rain.artist, "The Authors");
  EXPECT_EQ(rain.music.filename(), "rain.ogg");
  EXPECT_EQ(rain.chartFile.filename(), "rain.lumaroc");
  EXPECT_DOUBLE_EQ(rain.previewStart, 12.5);
  EXPECT_DOUBLE_EQ(rain.previewLength, 10);
  ASSERT_EQ(rain.charts.size(), 2u);
  const LibraryChart& easy = rain.charts[0];
  EXPECT_EQ(easy.facts.difficulty, "Easy");
  EXPECT_EQ(easy.facts.meter, 3);
  EXPECT_EQ(easy.facts.rowsKept, 1500) << "a library chart is not cut at the built-in table's 999 rows";
  EXPECT_EQ(easy.facts.rowsTotal, 1500);
  EXPECT_EQ(easy.textChartFile.filename(), "easy one.chart");
  const std::string easyBytes = ReadText(Utf8Path(song + "/easy one.chart"));
  // The hash is of the text chart's own bytes, not of the .lumaroc that names it. That is why an
  // edit of hard.chart further down changes that chart's identity and leaves this one's alone.
  EXPECT_EQ(easy.identity.fileHash, Sha256Of(easyBytes.data(), easyBytes.size()));
  EXPECT_EQ(easy.identity.position, 1) << "a text chart is its file's only chart";
  // A pack.ini with SyncOffset=ITG gives a step file's chart 9 here, as the song scan test
  // expects; a text chart stays at 0.
  EXPECT_EQ(easy.identity.syncOffsetMs, 0);
  const LibraryChart& hard = rain.charts[1];
  EXPECT_EQ(hard.facts.difficulty, "Challenge") << "the name in its own spelling";
  EXPECT_EQ(hard.facts.meter, 11);
  EXPECT_EQ(hard.facts.rowsKept, 3);
  EXPECT_EQ(hard.textChartFile.filename(), "hard.chart");
  EXPECT_NE(hard.identity, easy.identity);
  // A .lumaroc passed over for a step file is no problem either: Both adds no line to the report.
  EXPECT_EQ(scan.problems.size(), 0u) << LibraryReport(scan);

  // A second scan reads nothing and gives the same; a text chart changed, its .lumaroc left as it
  // was, reads the song again and makes a new chart.
  const LibraryScan again = Scan(songs, data);
  EXPECT_EQ(again.filesRead, 0u);
  ASSERT_EQ(again.songs.size(), 2u);
  ASSERT_EQ(again.songs[0].charts.size(), 2u);
  EXPECT_EQ(again.songs[0].charts[1].identity, hard.identity);
  // The path of the text chart has to come back from the index as well, since this scan read no
  // file that could give it.
  EXPECT_EQ(again.songs[0].charts[0].textChartFile, easy.textChartFile);
  EXPECT_DOUBLE_EQ(again.songs[0].previewStart, 12.5);
  WriteFile(song + "/hard.chart", "bpm 120\noffset 60\n0 up\n1 down left\n2 right\n3 up\n");
  const LibraryScan edited = Scan(songs, data);
  // Rain is made of a .lumaroc and two text charts, but the count goes up by one for the song, and
  // Both is not read again.
  EXPECT_EQ(edited.filesRead, 1u);
  ASSERT_EQ(edited.songs[0].charts.size(), 2u);
  EXPECT_EQ(edited.songs[0].charts[1].facts.rowsKept, 4);
  EXPECT_NE(edited.songs[0].charts[1].identity, hard.identity);
  EXPECT_EQ(edited.songs[0].charts[0].identity, easy.identity);
}

// Each case gets a folder of its own with one good chart and one more line under test. The last
// case is the counterpart: a sound line, an empty report and two charts, which shows that the
// others fail for their fault and not for the setup.
TEST(TextChartSongs, EachFaultIsOneLineOfTheReportAndLeavesOutItsChartAlone) {
  const struct {
    const char* line;      // a line of the .lumaroc, after a good chart line
    const char* file;      // a text chart it names, with its text ("" for none)
    // A std::string and not a const char*, because one case holds a zero byte: "@60 up" is six
    // characters, and the length of 7 takes in the zero after them.
    std::string text;
    const char* problem;   // the report's line, the song folder's path left out
    size_t charts;         // of the song, which stays
  } cases[] = {
      {"bpm 120", "", "", "s.lumaroc:3: 'bpm' is no line of a .lumaroc (title, artist, music, preview, chart); read past", 1},
      {"title Again", "", "", "s.lumaroc:3: 'title' given twice; the first is kept", 1},
      {"preview 10", "", "", "s.lumaroc:3: 'preview' takes a start and a length in seconds (0 to 900, the length above 0); the song's own is taken", 1},
      {"chart gone.chart Hard 5", "", "", "s.lumaroc:3: the text chart file 'gone.chart' is missing; the chart is left out", 1},
      {"chart ../x.chart Hard 5", "", "", "s.lumaroc:3: the text chart '../x.chart' is not a file of the song's own folder; the chart is left out", 1},
      {"chart b.chart Expert 5", "b.chart", "@60 up\n", "s.lumaroc:3: the difficulty is Beginner, Easy, Medium, Hard, Challenge or Edit; the chart is left out", 1},
      {"chart b.chart Hard many", "b.chart", "@60 up\n", "s.lumaroc:3: the meter is a whole number from 0; the chart is left out", 1},
      {"chart b.chart", "b.chart", "@60 up\n", "s.lumaroc:3: 'chart' takes a text chart's file, a difficulty and a meter; left out", 1},
      {"chart b.chart Hard 5", "b.chart", "@60 up\n@80 north\n", "b.chart:2: unknown lane 'north'; the chart is left out", 1},
      {"chart b.chart Hard 5", "b.chart", "@60 up down left\n", "b.chart:1: more than two lanes: only the first two are played; the chart is left out", 1},
      {"chart b.chart Hard 5", "b.chart", "@90 up\n@60 down\n", "b.chart:2: time 60 is not after the previous row's 90: no later row ever spawns; the chart is left out", 1},
      {"chart b.chart Hard 5", "b.chart", "# nothing yet\n", "b.chart: no row; the chart is left out", 1},
      {"chart b.chart Hard 5", "b.chart", std::string("@60 up\0", 7), "b.chart: a binary file (it holds zero bytes), not a text chart; the chart is left out", 1},
      {"chart b.chart Hard 5", "b.chart", "@60 up\n@100 down\n", "", 2},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string songs = dir / "songs", song = songs + "/P/S";
    WriteFile(song + "/s.lumaroc", std::string("title S\nchart a.chart Easy 1\n") + c.line + "\n");
    WriteFile(song + "/a.chart", TextChart(8));
    // No line of the .lumaroc names the music, and the song must be kept all the same with this
    // file beside it.
    WriteFile(song + "/s.ogg", ShortMusic());
    // Where the case gives no file none is written, which is what makes 'gone.chart' missing.
    if (*c.file != '\0') WriteFile(song + "/" + c.file, c.text);
    const LibraryScan scan = Scan(songs, "");
    // This ends the whole test at the first case without its song, since the next line reads
    // songs[0]; the checks after it let the remaining cases run.
    ASSERT_EQ(scan.songs.size(), 1u) << c.line << "\n" << LibraryReport(scan);
    EXPECT_EQ(scan.songs[0].charts.size(), c.charts) << c.line;
    std::string report = LibraryReport(scan);
    // Drops the summary line, up to the first line break. What is left is compared whole, so a
    // second message for the same fault would fail the case too.
    report = report.substr(report.find('\n') + 1);
    const std::string folder = fs::u8path(song).generic_u8string() + "/";
    EXPECT_EQ(report, *c.problem == '\0' ? "" : folder + c.problem + "\n") << c.line;
  }
}

// One song goes through three states over the same index: no chart named, a chart named whose file
// is missing, and the file there. The index must not keep the song out once it becomes usable.
TEST(TextChartSongs, ASongOfNoUsableChartIsLeftOutAndAChartAddedLaterComesIn) {
  TempDir dir;
  const std::string songs = dir / "songs", data = dir / "data", song = songs + "/P/S";
  MakeDirs(Utf8Path(data));
  WriteFile(song + "/s.lumaroc", "title S\nmusic s.ogg\n");
  WriteFile(song + "/s.ogg", ShortMusic());
  LibraryScan scan = Scan(songs, data);
  EXPECT_EQ(scan.songs.size(), 0u);
  // With no chart line there is no chart to count, so the summary has 1 song and 0 charts left
  // out. In the next state the named chart is counted as left out.
  EXPECT_EQ(LibraryReport(scan), "0 songs, 0 charts; 1 song and 0 charts left out\n" + fs::u8path(song).generic_u8string() +
                                     "/s.lumaroc: names no text chart ('chart FILE DIFFICULTY METER'); left out\n");

  // A chart named before its file is there: the file's coming reads the song again.
  WriteFile(song + "/s.lumaroc", "title S\nmusic s.ogg\nchart later.chart Medium 4\n");
  scan = Scan(songs, data);
  EXPECT_EQ(scan.songs.size(), 0u);
  EXPECT_EQ(scan.chartsLeftOut, 1u);
  // Only the text chart is new; the .lumaroc keeps its bytes and its time. A check of the .lumaroc
  // alone would find nothing changed and leave the song out.
  WriteFile(song + "/later.chart", TextChart(2));
  scan = Scan(songs, data);
  EXPECT_EQ(scan.filesRead, 1u);
  ASSERT_EQ(scan.songs.size(), 1u) << LibraryReport(scan);
  EXPECT_EQ(scan.songs[0].charts[0].facts.difficulty, "Medium");
  // With the chart in place the index has settled: one more scan reads nothing.
  EXPECT_EQ(Scan(songs, data).filesRead, 0u);
}

}  // namespace

// Library charts played by the whole game headless: a pack made in the test (an .sm with BPM
// changes and stops over Ogg music, an .ssc over MP3, a chart longer than the built-in table),
// each play saved with its own key log in the plays database (read back with the sqlite3 tool),
// and that log replayed alone by lumaroc-sim to the same result and record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autoplay.h"
#include "call_log_reader.h"
#include "core/game_keys.h"
#include "game_content.h"
#include "library/library_shelf.h"
#include "library/song_library.h"
#include "platform/headless_host.h"
#include "results/library_result.h"
#include "results/record_file.h"
#include "scenes/song_select_scene.h"
#include "sim.h"
#include "song_files.h"
#include "test_support.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Beats 4 and 8 hold a stop each, and the tempo changes at beat 16.
const char kChangingBpms[] = "0=120,16=150";
const char kStops[] = "4=0.5,8=0.25";

// measures of 16 rows, one arrow each in turn: rows of the same arrow 4 apart.
std::string SixteenthNotes(int measures) {
  const char* rows[4] = {"1000", "0100", "0010", "0001"};
  std::string notes;
  for (int m = 0; m < measures; ++m) {
    if (m > 0) notes += ",\n";
    for (int row = 0; row < 16; ++row) notes += std::string(rows[row % 4]) + "\n";
  }
  return notes;
}

std::string WithStops(std::string text) {
  const std::string empty = "#STOPS:;";
  text.replace(text.find(empty), empty.size(), std::string("#STOPS:") + kStops + ";");
  return text;
}

std::string Sqlite(const std::string& file, const std::string& query) {
  const CommandRun run = RunCommand("sqlite3 '" + file + "' \"" + query + "\"");
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

struct SimRun {
  CommandRun run;
  std::string play;  // the JSON of its one library play, "" when it has none
};

// lumaroc-sim in the test's folder with a lock folder of its own.
SimRun Sim(const TempDir& dir, const std::string& args) {
  SimRun sim;
  sim.run = RunCommand("cd " + dir.text() + " && XDG_RUNTIME_DIR=" + dir.text() + " " +
                       std::string(LUMAROC_SIM_TOOL) + " " + args);
  const size_t at = sim.run.out.find("\"libraryPlays\":[{");
  if (at != std::string::npos) sim.play = sim.run.out.substr(at, sim.run.out.find('}', at) - at + 1);
  return sim;
}

// A game folder of the built-in content and a songs folder of one pack.
class LibraryPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteContentSet(dir / "game");
    const std::string music = LUMAROC_LIBRARY_MUSIC_DIR;
    const StepChartText easy{"dance-single", "Easy", "2", PlainNotes()};
    const StepChartText hard{"dance-single", "Hard", "8", SixteenthNotes(4)};
    WriteSong(songs, "Pack", "Stops", "stops.sm",
              WithStops(StepFileText(false, "Stops", "song.ogg", {easy, hard}, kChangingBpms)), "");
    fs::copy_file(Utf8Path(music + "/song.ogg"), Utf8Path(songs + "/Pack/Stops/song.ogg"));
    WriteSong(songs, "Pack", "Mp3", "mp3.ssc", StepFileText(true, "Mp3", "song.mp3", {hard}, kChangingBpms), "");
    fs::copy_file(Utf8Path(music + "/song.mp3"), Utf8Path(songs + "/Pack/Mp3/song.mp3"));
    // 65 measures of sixteenths at 150 a minute, 6 frames apart: 1,040 rows in 104 s.
    const StepChartText longChart{"dance-single", "Challenge", "12", SixteenthNotes(65)};
    WriteSong(songs, "Pack", "Long", "long.sm", StepFileText(false, "Long", "long.ogg", {longChart}, "0=150"), "");
    fs::copy_file(Utf8Path(music + "/long.ogg"), Utf8Path(songs + "/Pack/Long/long.ogg"));
  }

  // The key of a chart of the pack: the hash of its file, its place, no SyncOffset, and its
  // music's length in frames (sox makes whole seconds, lame's delay and padding are taken off).
  std::string ChartKeyOf(const std::string& file, int position, int64_t musicFrames = -1) const {
    const std::string bytes = ReadText(Utf8Path(songs + "/Pack/" + file));
    if (musicFrames < 0)
      musicFrames = 60 * (file.rfind("Longest/", 0) == 0 ? 900 : file.rfind("Long/", 0) == 0 ? 110 : 20);
    return DigestHex(Sha256Of(bytes.data(), bytes.size())) + "/" + std::to_string(position) + "/0/" +
           std::to_string(musicFrames);
  }

  // An autoplay of the chart from its play's first frame to its result.
  SimRun Autoplay(const std::string& chart, const std::string& game = "game") {
    WriteBytes(Utf8Path(dir / "chart.keys"), "# chart: " + chart + "\n");
    return Sim(dir, "--dir " + game + " --songs songs --keys chart.keys --autoplay");
  }

  // The plays database of the game folder, as the sqlite3 tool answers the query.
  std::string Plays(const std::string& game, const std::string& columns, const std::string& where = "") const {
    return Sqlite(dir / (game + "/data/" + kLibraryPlaysName),
                  "select " + columns + " from plays " + (where.empty() ? "" : "where " + where + " ") + "order by id");
  }

  TempDir dir;
  const std::string songs = dir / "songs";
};

TEST_F(LibraryPlay, EveryChartPlaysToItsResultAndIsSaved) {
  struct Case {
    std::string file;
    int position;
    int rows;  // every row of the chart, kept and played
    std::string difficulty;
  } cases[] = {
      {"Stops/stops.sm", 1, 16, "Easy"},
      {"Stops/stops.sm", 2, 64, "Hard"},
      {"Mp3/mp3.ssc", 1, 64, "Hard"},
      {"Long/long.sm", 1, 1040, "Challenge"},
  };
  std::string saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.position));
    const std::string chart = ChartKeyOf(c.file, c.position);
    const SimRun sim = Autoplay(chart);
    ASSERT_EQ(sim.run.status, 0) << sim.run.err << sim.run.out;
    EXPECT_EQ(sim.play, "\"libraryPlays\":[{\"chart\":\"" + chart + "\",\"greats\":" + std::to_string(c.rows) +
                            ",\"goods\":0,\"misses\":0,\"points\":" + std::to_string(500 * c.rows) + ",\"grade\":9}");
    const size_t hash = chart.find('/');
    saved += c.difficulty + "|" + std::to_string(c.rows) + "|0|0|" + std::to_string(500 * c.rows) + "|9|" +
             chart.substr(0, hash) + "|" + std::to_string(c.position) + "\n";
  }
  EXPECT_EQ(Plays("game", "difficulty, greats, goods, misses, points, grade, lower(hex(file_hash)), position"), saved);
  EXPECT_FALSE(FileExists(Utf8Path(dir / "game/data/record.rec"))) << "the built-in records are never touched";
  EXPECT_EQ(ReadText(Utf8Path(dir / "game/data/library.log")), "3 songs, 4 charts; 0 songs and 0 charts left out\n");
}

// Two plays of one chart in a session, handed over by the song select as its wheel does; the
// second is saved with a log of its own that replays alone, in another game folder, to the same.
TEST_F(LibraryPlay, ASavedKeyLogReplaysAloneToTheSameResultAndRecord) {
  int song = -1, chart = -1;
  int selectFrames = 0, resultFrames = 0, plays = 0;
  int32_t bestShown = -1;
  SimOptions options;
  options.dir = dir / "game";
  options.songs = {songs};
  options.frames = 8000;
  options.gameKeys = [&](int) -> uint32_t {
    const GameScene scene = gameState.currentScene;
    if (scene == SceneTitle) return KeyBitEnter;
    if (scene == ScenePlay) {
      resultFrames = 0;
      const uint32_t keys = AutoplayKeys();
      // The second play misses every third row: fewer points than the first.
      return plays == 1 && gameState.play.judgeCursor % 3 == 0 ? 0 : keys;
    }
    if (scene == SceneResult) {
      selectFrames = 0;
      return ++resultFrames > 340 && resultFrames < 345 ? uint32_t{KeyBitEnter} : 0u;
    }
    if (resultFrames > 0 && selectFrames == 0) ++plays;
    // On the song select: the chart chosen, its music loaded, the play handed over.
    if (++selectFrames == 30 && plays < 2) {
      if (song < 0) {
        EXPECT_TRUE(FindShelfChart(ChartKeyOf("Stops/stops.sm", 2), &song, &chart));
      }
      gameState.songSelection = {-1, 1, song, chart};
      LoadSongMusic();
      gameState.currentScene = ScenePlay;
      return KeyBitLeft;  // held into the play: the press record carries it
    }
    if (plays == 2) RequestHeadlessQuit();
    return 0;
  };
  options.afterFrame = [&](int) {
    if (plays == 1 && gameState.currentScene == SceneResult && gameState.result.resultFrame == 1)
      bestShown = gameState.result.libraryBest;
  };
  const SimResult run = RunSim(options);
  ASSERT_TRUE(run.ok) << run.error;
  ASSERT_EQ(run.libraryPlays.size(), 2u);
  const LibraryPlayResult first = run.libraryPlays[0], second = run.libraryPlays[1];
  EXPECT_EQ(first.points, 64 * 500);
  EXPECT_GT(second.misses, 0);
  EXPECT_LT(second.points, first.points);
  EXPECT_EQ(bestShown, first.points) << "the result shows the best from before the play";

  const std::string counts = "greats, goods, misses, points, grade";
  const auto line = [](const LibraryPlayResult& p) {
    return std::to_string(p.greats) + "|" + std::to_string(p.goods) + "|" + std::to_string(p.misses) + "|" +
           std::to_string(p.points) + "|" + std::to_string(p.grade) + "\n";
  };
  ASSERT_EQ(Plays("game", counts), line(first) + line(second));
  Plays("game", "writefile('" + dir / "second.keys" + "', key_log)", "id = 2");
  const std::string log = ReadText(Utf8Path(dir / "second.keys"));
  EXPECT_NE(log.find("# chart: " + ChartKeyOf("Stops/stops.sm", 2) + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n0 +LEFT\n"), std::string::npos) << "the key held into the play\n" << log;
  WriteContentSet(dir / "replay");
  const SimRun replay = Sim(dir, "--dir replay --songs songs --keys second.keys");
  ASSERT_EQ(replay.run.status, 0) << replay.run.err;
  EXPECT_EQ(replay.play, "\"libraryPlays\":[{\"chart\":\"" + second.chart + "\",\"greats\":" +
                             std::to_string(second.greats) + ",\"goods\":" + std::to_string(second.goods) +
                             ",\"misses\":" + std::to_string(second.misses) + ",\"points\":" +
                             std::to_string(second.points) + ",\"grade\":" + std::to_string(second.grade) + "}");
  EXPECT_EQ(Plays("replay", counts), line(second));
  EXPECT_EQ(Plays("replay", "hex(key_log)"), Plays("game", "hex(key_log)", "id = 2"))
      << "the replay's own log is the log it replayed";
}

TEST_F(LibraryPlay, ARenamedPackKeepsItsRecordsAndAChangedChartIsANewOne) {
  const std::string chart = ChartKeyOf("Stops/stops.sm", 1);
  ASSERT_EQ(Autoplay(chart).run.status, 0);
  fs::rename(Utf8Path(songs + "/Pack"), Utf8Path(songs + "/Renamed"));
  const SimRun renamed = Autoplay(chart);
  ASSERT_EQ(renamed.run.status, 0) << renamed.run.err;
  EXPECT_NE(renamed.play.find(chart), std::string::npos) << renamed.play;
  const std::string hash = chart.substr(0, chart.find('/'));
  const std::string sameChart = "lower(hex(file_hash)) = '" + hash + "' and position = 1";
  EXPECT_EQ(Plays("game", "count(*)", sameChart), "2\n") << "both plays are the one chart's";

  // The chart edited (a comment added) is another chart: the old key names none of the songs.
  const std::string file = songs + "/Renamed/Stops/stops.sm";
  WriteBytes(Utf8Path(file), ReadText(Utf8Path(file)) + "// edited\n");
  const SimRun old = Autoplay(chart);
  EXPECT_EQ(old.run.status, 1);
  EXPECT_NE(old.run.err.find("is in none of the songs folders given"), std::string::npos) << old.run.err;
  const std::string bytes = ReadText(Utf8Path(file));
  const std::string edited = DigestHex(Sha256Of(bytes.data(), bytes.size())) + "/1/0/1200";
  const SimRun fresh = Autoplay(edited);
  ASSERT_EQ(fresh.run.status, 0) << fresh.run.err;
  EXPECT_NE(fresh.play.find(edited), std::string::npos);
  EXPECT_EQ(Plays("game", "count(*)", sameChart), "2\n");
  EXPECT_EQ(Plays("game", "count(distinct file_hash)"), "2\n");
}

// The music's length is part of the chart: the same chart file over music of another length is
// another chart, with records of its own.
TEST_F(LibraryPlay, MusicOfAnotherLengthMakesANewChart) {
  const std::string chart = ChartKeyOf("Stops/stops.sm", 1);
  ASSERT_EQ(Autoplay(chart).run.status, 0);
  fs::copy_file(Utf8Path(std::string(LUMAROC_LIBRARY_MUSIC_DIR) + "/long.ogg"), Utf8Path(songs + "/Pack/Stops/song.ogg"),
                fs::copy_options::overwrite_existing);
  const SimRun old = Autoplay(chart);
  EXPECT_EQ(old.run.status, 1);
  EXPECT_NE(old.run.err.find("is in none of the songs folders given"), std::string::npos) << old.run.err;
  const std::string longer = ChartKeyOf("Stops/stops.sm", 1, 110 * 60);
  const SimRun fresh = Autoplay(longer);
  ASSERT_EQ(fresh.run.status, 0) << fresh.run.err;
  EXPECT_NE(fresh.play.find(longer), std::string::npos) << fresh.play;
  EXPECT_EQ(Plays("game", "music_frames"), "1200\n6600\n");
  EXPECT_EQ(Plays("game", "count(distinct file_hash)"), "1\n") << "the one chart file";
}

// The scan measures each music file once for its size and time, on the scan's own thread, and
// the index keeps the length: a second scan measures nothing, a music file replaced is measured.
TEST_F(LibraryPlay, TheIndexKeepsEachMusicLengthUntilItsFileChanges) {
  const std::string data = dir / "data";
  MakeDirs(Utf8Path(data));
  const auto scan = [&] {
    LibraryScan result;
    std::string error;
    EXPECT_TRUE(ScanLibrary({Utf8Path(songs)}, Utf8Path(data), &result, &error)) << error;
    return result;
  };
  // The songs in their order: Long, Mp3, Stops.
  const auto lengths = [](const LibraryScan& s) {
    std::string text;
    for (const LibrarySong& song : s.songs)
      for (const LibraryChart& chart : song.charts) text += std::to_string(chart.identity.musicFrames) + " ";
    return text;
  };
  const LibraryScan first = scan();
  EXPECT_EQ(first.musicMeasured, 3u);
  EXPECT_EQ(lengths(first), "6600 1200 1200 1200 ") << LibraryReport(first);
  const LibraryScan second = scan();
  EXPECT_EQ(second.musicMeasured, 0u) << "no music file changed";
  EXPECT_EQ(second.filesRead, 0u);
  EXPECT_EQ(lengths(second), lengths(first));
  // A music file replaced is measured again, and its chart file is not read for it.
  fs::copy_file(Utf8Path(std::string(LUMAROC_LIBRARY_MUSIC_DIR) + "/long.ogg"), Utf8Path(songs + "/Pack/Stops/song.ogg"),
                fs::copy_options::overwrite_existing);
  const LibraryScan third = scan();
  EXPECT_EQ(third.musicMeasured, 1u);
  EXPECT_EQ(third.filesRead, 0u);
  EXPECT_EQ(lengths(third), "6600 1200 6600 6600 ");
  EXPECT_EQ(scan().musicMeasured, 0u);
}

// The digits the result draws in its row at y, units first, as they read: "" for none.
std::string DigitRowDrawn(const CallLog& log, const std::string& y) {
  std::string digits;
  for (const LoggedCall& call : log.calls()) {
    if (call.name != "DrawImage" || call.args.size() < 3 || call.args[1] != y) continue;
    const std::string& image = call.args[2];
    if (image.rfind("img:load/number.png#", 0) == 0) digits.insert(digits.begin(), image.back());
  }
  return digits;
}

// A chart of 20,000 rows over the longest music: played by lumaroc-sim's own run (--songs, the
// autoplay) to its result, which shows every place of its points, past the built-in most. The
// play ends with the music, so some 9,000 rows are played, whose points seven places hold. A
// best no play could have earned (a damaged plays database) is shown as none.
TEST_F(LibraryPlay, TheLongestPlayShowsEveryPlaceOfItsPoints) {
  // Sixteenths at 150 a minute, 6 frames apart, from the music's second 1 on (#OFFSET:-1).
  const StepChartText longest{"dance-single", "Challenge", "19", SixteenthNotes(1250)};
  WriteSong(songs, "Pack", "Longest", "longest.sm", StepFileText(false, "Longest", "longest.ogg", {longest}, "0=150"), "");
  fs::copy_file(Utf8Path(std::string(LUMAROC_LIBRARY_MUSIC_DIR) + "/longest.ogg"), Utf8Path(songs + "/Pack/Longest/longest.ogg"));
  const std::string chart = ChartKeyOf("Longest/longest.sm", 1);
  LibraryScan scan;
  std::string error;
  ASSERT_TRUE(ScanLibrary({Utf8Path(songs)}, {}, &scan, &error)) << error;
  bool whole = false;
  for (const LibrarySong& song : scan.songs)
    if (song.folder == "Longest") whole = song.charts.at(0).facts.rowsKept == 20000;
  EXPECT_TRUE(whole) << "every row of the chart kept";
  const auto play = [&] {
    SimOptions options;
    options.dir = dir / "game";
    options.keysText = "# chart: " + chart + "\n";
    options.autoplay = true;
    options.output = false;
    options.songs = {songs};
    options.frames = 56000;
    std::unique_ptr<CallCapture> capture;
    CallLog shown;
    options.afterFrame = [&](int) {
      if (gameState.currentScene != SceneResult) return;
      // Past the reveal of the seventh place and of the grade: one frame's calls.
      if (capture) {
        shown = capture->Log();
        capture.reset();
      } else if (gameState.result.resultFrame == 300) {
        capture = std::make_unique<CallCapture>();
      }
    };
    const SimResult result = RunSim(options);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.finalScene, SceneResult);
    EXPECT_EQ(result.libraryPlays.size(), 1u);
    return std::make_pair(result.libraryPlays.empty() ? LibraryPlayResult{} : result.libraryPlays[0], shown);
  };
  const auto [first, firstShown] = play();
  // Every row in the music's 899 s from its second 1, and those of the play's closing frames.
  EXPECT_GT(first.greats, 899 * 10);
  EXPECT_LT(first.greats, 20000);
  EXPECT_EQ(first.misses, 0);
  EXPECT_EQ(first.points, 500 * first.greats);
  EXPECT_GT(first.points, kMostPoints * 9);
  EXPECT_LE(first.points, kMostLibraryPoints);
  EXPECT_EQ(first.grade, 9);
  EXPECT_EQ(DigitRowDrawn(firstShown, "220"), std::to_string(first.points));
  EXPECT_EQ(DigitRowDrawn(firstShown, "50"), "0");  // no best before it

  const std::string plays = dir / ("game/data/" + std::string(kLibraryPlaysName));
  Sqlite(plays, "update plays set points = 123456789");
  const auto [second, secondShown] = play();
  EXPECT_EQ(second.points, first.points);
  EXPECT_EQ(DigitRowDrawn(secondShown, "220"), std::to_string(first.points));
  EXPECT_EQ(DigitRowDrawn(secondShown, "50"), "0");
}

}  // namespace

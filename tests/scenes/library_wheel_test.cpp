// The song select's one wheel over a library made in the test: the pack rows, a library song's
// box of charts, the text drawn, the cursor kept when the list changes, and the reach of held
// keys in large libraries. With an empty library the select is the built-in one, call for call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library/library_shelf.h"
#include "library/play_store.h"
#include "platform/background_work.h"
#include "platform/kit_internal.h"
#include "platform/sound_table.h"
#include "scenes/library_wheel.h"
#include "scenes_fixture.h"
#include "song_files.h"

namespace {

// The wheel's state after a frame.
struct WheelFrame {
  GameScene next;
  SelectStep selectState;
  int32_t cursorRow, cursorSong, wheelOffset, chosenLevel, chartScroll;
  WheelRowKind kind;
  int32_t index;  // of the cursor's row
  SongSelection selection;
};

StepChartText Chart(const std::string& difficulty, int meter) {
  StepChartText chart;
  chart.difficulty = difficulty;
  chart.meter = std::to_string(meter);
  chart.notes = PlainNotes();
  return chart;
}

class LibraryWheel : public GameFolder {
 protected:
  void TearDown() override { CloseShelf(); }

  std::string Songs() const { return dir_ / "songs"; }
  void AddSong(const std::string& pack, const std::string& folder, const std::string& title,
               const std::vector<StepChartText>& charts = {Chart("Hard", 9)}) {
    WriteSong(Songs(), pack, folder, "song.sm", StepFileText(false, title, "music.ogg", charts), "music.ogg");
  }
  // The shelf opened on the songs folder, its scan let finish before the run.
  void Open() {
    OpenShelf({Utf8Path(Songs())}, dir_.path() / "data");
    // A scan of 10,000 songs under the sanitizers takes longer than WaitUntil waits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (UpdateShelf().scanning && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(UpdateShelf().scanning);
  }

  GameRun Run(const std::string& keys, int frames, const std::function<void(int)>& onFrame = nullptr) {
    wheel_.clear();
    return RunKeys(keys, frames, [this, onFrame](int frame) {
      const SongSelectState& s = gameState.select;
      WheelFrame w{gameState.currentScene, s.selectState, s.cursorRow, s.cursorSong, s.wheelOffset,
                   s.chosenLevel, s.chartScroll, WheelRowKind::BuiltIn, -1, gameState.songSelection};
      if (WheelRowCount() > 0) {
        w.kind = WheelRowAt(s.cursorRow).kind;
        w.index = WheelRowAt(s.cursorRow).index;
      }
      wheel_.push_back(w);
      if (onFrame) onFrame(frame);
    });
  }

  // The texts drawn in a frame, in order.
  static std::vector<std::string> Texts(const GameRun& run, int frame) {
    std::vector<std::string> texts;
    for (const LoggedCall& c : run.calls.Named(frame, "DrawTextFormatted")) texts.push_back(c.line.substr(c.line.find('"')));
    return texts;
  }
  static bool Drew(const GameRun& run, int frame, const std::string& text) {
    const std::vector<std::string> texts = Texts(run, frame);
    return std::find(texts.begin(), texts.end(), "\"" + text + "\"") != texts.end();
  }

  std::vector<WheelFrame> wheel_;
};

// The sound loaded from path and live now; -1 for none.
int LiveSoundOf(const std::string& path) {
  std::lock_guard<std::mutex> hold(soundTable.lock);
  for (const Sound& sound : soundTable.sounds)
    if (sound.live && sound.path == path) return sound.handle;
  return -1;
}

// A tap of key on frame f, released on the next.
std::string Tap(int f, const char* key) {
  return std::to_string(f) + " +" + key + "\n" + std::to_string(f + 1) + " -" + key + "\n";
}

TEST_F(LibraryWheel, AnEmptyLibraryLeavesTheBuiltInSelectCallForCall) {
  const std::string keys = kThroughTitle + Tap(85, "DOWN") + Tap(100, "LEFT") + Tap(102, "ENTER") +
                           Tap(104, "DOWN") + Tap(106, "RIGHT") + Tap(110, "UP");
  const GameRun builtIn = RunKeys(keys, 140);
  MakeDirs(Utf8Path(Songs() + "/Empty pack/No song"));
  Open();
  ASSERT_TRUE(ShelfInUse());
  const GameRun empty = RunKeys(keys, 140);
  ASSERT_GT(builtIn.calls.Lines(139).size(), 50u);
  for (int f = 0; f < 140; ++f) EXPECT_EQ(empty.calls.Lines(f), builtIn.calls.Lines(f)) << "frame " << f;
}

TEST_F(LibraryWheel, PacksFollowTheBuiltInSongsAndEnterOpensOnePackAtATime) {
  AddSong("Alpha", "a1", "Alpha One");
  AddSong("Alpha", "a2", "Alpha Two");
  AddSong("Beta", "b1", "Beta One");
  Open();
  const GameRun run = Run(kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") +  // Beta, the last row
                              Tap(98, "UP") + Tap(111, "ENTER") +             // Alpha opens, Beta shuts
                              Tap(113, "DOWN") + Tap(126, "DOWN") +           // Alpha's songs
                              Tap(140, "RIGHT") + Tap(142, "RIGHT") + Tap(144, "LEFT") + Tap(146, "LEFT") +
                              Tap(148, "RIGHT") + Tap(150, "ENTER"),  // Beta opens below Alpha, which shuts
                          154);
  EXPECT_EQ(run.frames[81].cursorSong, 0);
  // Up from built-in song 0 wraps to the last row: the pack Beta, closed.
  EXPECT_EQ(wheel_[95].kind, WheelRowKind::Pack);
  EXPECT_EQ(wheel_[95].cursorRow, 6);
  EXPECT_EQ(wheel_[95].cursorSong, -1);
  EXPECT_TRUE(Drew(run, 95, "Beta"));
  EXPECT_TRUE(Drew(run, 95, "1 song"));
  // A tap turns the wheel one row in twelve frames, as the built-in wheel does.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(wheel_[83 + i].wheelOffset, 3 + 6 * i) << "frame " << 83 + i;
  EXPECT_EQ(wheel_[95].wheelOffset, 0);
  // Enter opens it in place: its song is the row after, wrapping to song 0 after it.
  EXPECT_EQ(wheel_[96].selectState, SelectStepChoosing);
  EXPECT_EQ(wheel_[96].cursorRow, 6);
  EXPECT_EQ(WheelRowCount(), 8);  // as the run left it: Beta open
  EXPECT_TRUE(Drew(run, 97, "Beta One"));
  // Up onto Alpha and Enter: Alpha opens and Beta closes, Alpha's row where it was.
  EXPECT_EQ(wheel_[111].cursorRow, 5);
  EXPECT_EQ(wheel_[111].kind, WheelRowKind::Pack);
  EXPECT_FALSE(Drew(run, 112, "Beta One"));
  EXPECT_EQ(wheel_[125].kind, WheelRowKind::Song);
  EXPECT_EQ(wheel_[125].cursorRow, 6);
  EXPECT_TRUE(Drew(run, 125, "Alpha One"));
  EXPECT_EQ(wheel_[139].cursorRow, 7);  // Alpha Two
  EXPECT_TRUE(Drew(run, 139, "Alpha Two"));
  EXPECT_TRUE(Drew(run, 139, "Tester"));   // the artist under the title
  EXPECT_TRUE(Drew(run, 139, "Alpha"));    // the pack over the charts
  // Right: the next pack row (Beta), then around to Alpha; Left: back to Beta, then Alpha.
  EXPECT_EQ(wheel_[140].cursorRow, 8);
  EXPECT_EQ(wheel_[142].cursorRow, 5);
  EXPECT_EQ(wheel_[144].cursorRow, 8);
  EXPECT_EQ(wheel_[146].cursorRow, 5);
  EXPECT_EQ(wheel_[148].cursorRow, 8);
  EXPECT_EQ(wheel_[150].cursorRow, 6);  // Alpha's two songs are gone from above it
  EXPECT_EQ(wheel_[150].kind, WheelRowKind::Pack);
  EXPECT_EQ(wheel_[150].index, 1);
  for (int f = 140; f < 154; ++f) EXPECT_EQ(wheel_[f].wheelOffset, 0) << "frame " << f;
}

TEST_F(LibraryWheel, AKeyHeldIntoTheSelectTurnsNothingUntilPressedAgain) {
  AddSong("Alpha", "a1", "Alpha One");
  Open();
  const GameRun run = Run("0 +ENTER\n0 +DOWN\n81 -ENTER\n", 150);
  for (int f = 81; f < 150; ++f) {
    EXPECT_EQ(wheel_[f].cursorRow, 0) << "frame " << f;
    EXPECT_EQ(wheel_[f].wheelOffset, 0) << "frame " << f;
  }
}

TEST_F(LibraryWheel, ALibrarySongsBoxListsEveryChartAndHandsTheChosenOneOver) {
  std::vector<StepChartText> charts;
  const char* names[] = {"Beginner", "Easy", "Medium", "Hard", "Challenge", "Edit", "Edit", "Edit"};
  for (int c = 0; c < 8; ++c) charts.push_back(Chart(names[c], c + 1));
  charts[1].notes = "1000\n0000\n0000\n0000\n,\n1000\n0000\n0100\n0000\n";
  AddSong("Pack", "song", "Many Charts", charts);
  Open();
  std::string keys = kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN") +  // the song
                     Tap(111, "ENTER");                                                     // its box
  for (int k = 0; k < 7; ++k) keys += Tap(114 + 2 * k, "DOWN");  // down to the eighth chart
  keys += Tap(130, "DOWN") +                     // wraps to the first
          Tap(132, "UP") +                       // and back to the eighth
          Tap(134, "LEFT") + Tap(136, "ENTER") +  // closed, opened again on the first
          Tap(138, "UP") + Tap(140, "ENTER");     // the eighth, confirmed
  const GameRun run = Run(keys, 142);
  EXPECT_EQ(wheel_[110].kind, WheelRowKind::Song);
  EXPECT_EQ(wheel_[111].selectState, SelectStepLevelBox);
  EXPECT_EQ(wheel_[111].chosenLevel, 1);
  // Six charts show; the box is drawn around the chosen one and scrolls to keep it shown.
  EXPECT_TRUE(Drew(run, 112, "Beginner 1"));
  EXPECT_TRUE(Drew(run, 112, "Challenge 5"));
  EXPECT_FALSE(Drew(run, 112, "Edit 7"));
  EXPECT_TRUE(Drew(run, 112, "16 of 16 rows"));
  EXPECT_TRUE(Drew(run, 112, "3 of 3 rows"));
  EXPECT_EQ(run.calls.Named(112, "DrawRect").size(), 47u);  // the backdrop's 46 and the box
  EXPECT_EQ(run.calls.Named(112, "DrawRect").back().args[1], "84");
  EXPECT_EQ(wheel_[126].chosenLevel, 8);
  EXPECT_EQ(wheel_[127].chartScroll, 2);
  EXPECT_TRUE(Drew(run, 127, "Edit 8"));
  EXPECT_FALSE(Drew(run, 127, "Beginner 1"));
  EXPECT_EQ(run.calls.Named(127, "DrawRect").back().args[1], std::to_string(84 + 56 * 5));
  EXPECT_EQ(wheel_[130].chosenLevel, 1);
  EXPECT_EQ(wheel_[132].chosenLevel, 8);
  EXPECT_EQ(wheel_[134].selectState, SelectStepChoosing);
  EXPECT_EQ(wheel_[136].chosenLevel, 1);
  EXPECT_EQ(wheel_[140].selectState, SelectStepConfirmed);
  // The hand-over: no built-in song, level 1's rules, the song of the shelf and its eighth chart.
  EXPECT_EQ(wheel_[141].next, ScenePlay);
  EXPECT_EQ(wheel_[141].selection.songIndex, -1);
  EXPECT_EQ(wheel_[141].selection.level, 1);
  EXPECT_EQ(wheel_[141].selection.librarySong, 0);
  EXPECT_EQ(wheel_[141].selection.libraryChart, 7);
}

// The best of each chart comes from the plays database, as the shelf keeps it.
TEST_F(LibraryWheel, EachChartShowsItsBestPointsAndGrade) {
  AddSong("Pack", "song", "Two Charts", {Chart("Easy", 2), Chart("Hard", 8)});
  {
    LibraryScan scan;
    std::string error;
    ASSERT_TRUE(ScanLibrary({Utf8Path(Songs())}, {}, &scan, &error)) << error;
    ASSERT_EQ(scan.songs.size(), 1u);
    PlayStore plays;
    std::string notice;
    ASSERT_TRUE(plays.Open(dir_.path() / "data" / kLibraryPlaysName, &notice, &error)) << error;
    PlayRecord record;
    record.date = "2027-01-03T12:00:00Z";
    record.chart = scan.songs[0].charts[1].identity;
    record.difficulty = "Hard";
    record.points = 12345;
    record.grade = 7;
    ASSERT_TRUE(plays.Save(&record, &error)) << error;
  }
  Open();
  const GameRun run = Run(kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN"), 112);
  ASSERT_EQ(wheel_[111].kind, WheelRowKind::Song);
  EXPECT_TRUE(Drew(run, 111, "12345"));
  std::vector<std::string> icons;
  for (const LoggedCall& c : run.calls.Named(111, "DrawImage"))
    if (c.args[2].rfind("img:load/rank.png", 0) == 0) icons.push_back(c.line);
  // The Hard chart's row only: the Easy chart was never played.
  EXPECT_EQ(icons, (std::vector<std::string>{"DrawImage 205 146 img:load/rank.png#7 1"}));
}

// The captured frames: the box's highlight is drawn over the chosen chart's place in the list,
// and nowhere while the box is closed.
TEST_F(LibraryWheel, TheCapturedBoxLightsTheChosenChart) {
  AddSong("Pack", "song", "Three Charts", {Chart("Easy", 2), Chart("Hard", 8), Chart("Challenge", 11)});
  Open();
  const TempDir shots;
  SimOptions options;
  options.dir = dir_.path().string();
  options.keysText = kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN") + Tap(111, "ENTER") +
                     Tap(113, "DOWN");
  options.frames = 116;
  const int closed = 110, first = 112, second = 115;
  for (int frame : {closed, first, second}) options.captures.push_back({frame, shots / (std::to_string(frame) + ".png")});
  ASSERT_TRUE(RunSim(options).ok);
  std::vector<uint32_t> pixels[3];
  int width = 0, height = 0;
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(ReadPng(shots / (std::to_string(std::vector<int>{closed, first, second}[k]) + ".png"), width, height,
                        pixels[k]));
  // Left of the texts, in the middle of the first and the second chart's place.
  const auto at = [&](int k, int chart) { return pixels[k][static_cast<size_t>((84 + 56 * chart + 26) * width + 34)]; };
  EXPECT_NE(at(1, 0), at(0, 0));
  EXPECT_EQ(at(1, 1), at(0, 1));
  EXPECT_EQ(at(2, 0), at(0, 0));
  EXPECT_NE(at(2, 1), at(0, 1));
}

// Titles, artists and pack names are the player's text: drawn, never read as a format, in
// Shift-JIS where it can be, a '?' otherwise, cut to fit the panel.
TEST_F(LibraryWheel, PlayersTextIsDrawnAsTextConvertedAndCut) {
  AddSong("歌のパック 100%", "1", "夜の歌 %s %n");
  AddSong("歌のパック 100%", "2", "Tick ✓ and a title far too long for any panel of the wheel");
  Open();
  const GameRun run = Run(kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN"), 112);
  EXPECT_TRUE(Drew(run, 95, "歌のパック 100%"));
  EXPECT_TRUE(Drew(run, 111, "夜の歌 %s %n"));
  EXPECT_TRUE(Drew(run, 111, "歌のパック 100%"));
  bool cut = false;
  for (const std::string& text : Texts(run, 111))
    cut = cut || (text.rfind("\"Tick ? and a title", 0) == 0 && text.size() < 40);
  EXPECT_TRUE(cut);
}

TEST_F(LibraryWheel, TheCursorStaysOnItsRowWhenTheListChanges) {
  AddSong("Middle", "m1", "Middle 1");
  AddSong("Middle", "m3", "Middle 3");
  Open();
  // After frame 130 the list grows before the cursor's song and its pack, and after them.
  const GameRun run = Run(kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN") + Tap(111, "DOWN"),
                          140, [this](int frame) {
                            if (frame != 130) return;
                            AddSong("Middle", "m2", "Middle 2");
                            AddSong("First", "f1", "First One");
                            AddSong("Zeta", "z1", "Zeta One");
                            CloseShelf();
                            Open();
                          });
  EXPECT_EQ(wheel_[130].kind, WheelRowKind::Song);
  EXPECT_EQ(wheel_[130].cursorRow, 7);  // built-ins, Middle, m1, m3
  EXPECT_TRUE(Drew(run, 130, "Middle 3"));
  // Now built-ins, First, Middle, m1, m2, m3, Zeta: the cursor is still on Middle 3.
  EXPECT_EQ(wheel_[131].cursorRow, 9);
  EXPECT_EQ(wheel_[131].kind, WheelRowKind::Song);
  EXPECT_TRUE(Drew(run, 131, "Middle 3"));
  EXPECT_EQ(WheelRowCount(), 11);
}

// A songs folder of packs x songs, one small chart file each beside its music.
void MakeLibrary(const std::string& songs, int packs, int songsPerPack) {
  const std::string text = StepFileText(false, "", "music.ogg", {Chart("Hard", 9)});
  char pack[32], song[32];
  for (int p = 0; p < packs; ++p) {
    std::snprintf(pack, sizeof pack, "Pack %03d", p);
    for (int s = 0; s < songsPerPack; ++s) {
      std::snprintf(song, sizeof song, "Song %05d", s);
      WriteSong(songs, pack, song, "song.sm", text, "music.ogg");
    }
  }
}

// Steers the select as a player holding keys would, to the song of each target in turn: to its
// pack row and Enter if the pack is closed, then to the song; the key toward it is held, the
// other way once the wheel has passed it. Returns the frames each took.
std::vector<int> Reach(const std::filesystem::path& dir, const std::vector<std::pair<int, int>>& targets) {
  std::vector<int> took;
  size_t next = 0;
  int start = -1;
  bool enterHeld = false;
  SimOptions options;
  options.dir = dir.string();
  options.keysText = kThroughTitle;
  options.output = false;
  options.frames = 600 * static_cast<int>(targets.size()) + 200;
  options.gameKeys = [&](int frame) -> uint32_t {
    const SongSelectState& s = gameState.select;
    if (gameState.currentScene != SceneSelect || frame < 82 || next >= targets.size() || WheelRowCount() == 0)
      return 0;
    if (start < 0) start = frame;
    const auto [pack, song] = targets[next];
    char folder[32];
    std::snprintf(folder, sizeof folder, "Song %05d", song);
    int32_t target = -1;
    for (int32_t row = 0; row < WheelRowCount() && target < 0; ++row) {
      const WheelRow r = WheelRowAt(row);
      const bool there = PackIsOpen(pack) ? r.kind == WheelRowKind::Song && WheelSong(r.index).folder == folder
                                          : r.kind == WheelRowKind::Pack && r.index == pack;
      if (there) target = row;
    }
    const int32_t count = WheelRowCount();
    // A moving wheel ends on the row it goes to when the key is let go.
    const int32_t shown = s.wheelOffset > 0 ? s.cursorRow - 1 : s.wheelOffset < 0 ? s.cursorRow + 1 : s.cursorRow;
    int32_t ahead = ((target - shown) % count + count) % count;
    if (ahead > count / 2) ahead -= count;
    if (ahead == 0 && s.wheelOffset == 0) {
      if (PackIsOpen(pack)) {
        took.push_back(frame - start);
        start = frame;
        ++next;
        return 0;
      }
      enterHeld = !enterHeld;
      return enterHeld ? uint32_t{KeyBitEnter} : 0u;
    }
    enterHeld = false;
    return ahead > 0 ? uint32_t{KeyBitDown} : ahead < 0 ? uint32_t{KeyBitUp} : 0u;
  };
  const SimResult result = RunSim(options);
  EXPECT_TRUE(result.ok) << result.error;
  return took;
}

TEST_F(LibraryWheel, HeldKeysReachAnySongOfAHundredPacksOfAHundredInTenSeconds) {
  MakeLibrary(Songs(), 100, 100);
  Open();
  // From built-in song 0 to the middle of the first pack, then to the last song of the pack
  // farthest from it.
  const std::vector<int> took = Reach(dir_.path(), {{0, 50}, {50, 99}});
  ASSERT_EQ(took.size(), 2u);
  for (int frames : took) EXPECT_LE(frames, 600);
  std::printf("frames held to each song: %d, %d\n", took[0], took[1]);
}

TEST_F(LibraryWheel, HeldKeysReachAnySongOfOnePackOfTenThousandInTenSeconds) {
  MakeLibrary(Songs(), 1, 10000);
  Open();
  // The middle of the pack is the farthest from its first song, the wheel wrapping around.
  const std::vector<int> took = Reach(dir_.path(), {{0, 0}, {0, 5000}});
  ASSERT_EQ(took.size(), 2u);
  for (int frames : took) EXPECT_LE(frames, 600);
  std::printf("frames held to each song: %d, %d\n", took[0], took[1]);
}

// At rest on a library song the wheel loops its preview, at the built-in previews' volume: its
// #SAMPLESTART and #SAMPLELENGTH, or the kit's default span (length 0) for a song without them.
// The frame that asks for it ends before any of it is cut (a span 100 s into music at 8 kHz takes
// a while), and the wheel moving on releases it on the frame it starts to move.
TEST_F(LibraryWheel, TheWheelAtRestLoopsALibrarySongsPreviewAndMovingOnReleasesIt) {
  WriteSong(Songs(), "Alpha", "a1", "song.sm",
            "#SAMPLESTART:100;\n#SAMPLELENGTH:3;\n" + StepFileText(false, "Alpha One", "music.ogg", {Chart("Hard", 9)}), "");
  AddSong("Alpha", "a2", "Alpha Two");
  // The music as the library names it: joined with the system's separator, which the call log's
  // quoted text writes with a backslash before each backslash.
  const auto musicOf = [&](const char* song) {
    return (std::filesystem::u8path(Songs()) / "Alpha" / song / "music.ogg").u8string();
  };
  const auto quoted = [](std::string text) {
    for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) text.insert(at, 1, '\\');
    return text;
  };
  const std::string far = musicOf("a1"), plain = musicOf("a2");
  WriteSineOgg(far, 110 * 8000, 330, 0.5, 8000, 1);
  WriteSineOgg(plain, 20 * 44100, 440, 0.5);
  Open();
  int farSound = -1, plainSound = -1;
  bool farCutLate = false;
  int64_t farFrames = 0, plainFrames = 0;
  const GameRun run = Run(kThroughTitle + Tap(83, "UP") + Tap(96, "ENTER") + Tap(98, "DOWN") + Tap(120, "DOWN") +
                              Tap(140, "UP") + Tap(156, "UP"),
                          175, [&](int frame) {
                            if (frame == 110) {  // the wheel came to rest on Alpha One
                              farSound = LiveSoundOf(far);
                              farCutLate = farSound >= 0 && !SoundDecoded(farSound);
                            }
                            if (frame == 115) {
                              EXPECT_TRUE(WaitUntil([&] {
                                TakeCutPreviews();
                                return SoundDecoded(farSound);
                              }));
                              farFrames = SoundHoldingOf(farSound).decoded;
                            }
                            if (frame == 135) {
                              plainSound = LiveSoundOf(plain);
                              EXPECT_TRUE(WaitUntil([&] {
                                TakeCutPreviews();
                                return SoundDecoded(plainSound);
                              }));
                              plainFrames = SoundHoldingOf(plainSound).decoded;
                            }
                          });
  EXPECT_EQ(wheel_[110].kind, WheelRowKind::Song);
  EXPECT_EQ(wheel_[110].wheelOffset, 0);
  EXPECT_EQ(wheel_[109].wheelOffset, -69);
  const std::vector<std::string> asked = run.calls.LinesNamed("LoadPreviewFromPath");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "LoadPreviewFromPath \"" + quoted(far) + "\" 100000 3000");
  EXPECT_EQ(asked[1], "LoadPreviewFromPath \"" + quoted(plain) + "\" 0 0");
  EXPECT_EQ(asked[2], asked[0]);
  ASSERT_EQ(run.calls.Named(110, "LoadPreviewFromPath").size(), 1u);
  // The same volume as a built-in song's preview, then looped from its start.
  const std::vector<LoggedCall> builtInVolume = run.calls.Named(81, "SetSoundVolume");
  const std::vector<LoggedCall> volume = run.calls.Named(110, "SetSoundVolume");
  ASSERT_EQ(builtInVolume.size(), 1u);
  ASSERT_EQ(volume.size(), 1u);
  EXPECT_EQ(volume[0].args.at(0), builtInVolume[0].args.at(0));
  EXPECT_EQ(volume[0].args.at(1), "snd:" + far);
  EXPECT_EQ(run.calls.Named(110, "StartSound").at(0).line, "StartSound snd:" + far + " 3 1");
  // Cut off the frame: not there when the frame that asked ended; then the span asked for and
  // the default span, 12 s from 8 s of the 20.
  EXPECT_EQ(farCutLate, !BackgroundWorkInline());
  EXPECT_EQ(farFrames, 3 * 44100);
  EXPECT_EQ(plainFrames, 12 * 44100);
  // The wheel starting to move lets the preview go; the next song's comes at rest.
  const std::vector<LoggedCall> stopped = run.calls.Named(120, "StopSound");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].args.at(0), "snd:" + far);
  EXPECT_EQ(run.calls.Named(120, "ReleaseSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(132, "LoadPreviewFromPath").size(), 1u);
  // Up twice, back onto the pack row: nothing previews there.
  EXPECT_EQ(run.calls.Named(152, "LoadPreviewFromPath").size(), 1u);
  EXPECT_EQ(run.calls.Named(156, "ReleaseSound").size(), 1u);
  EXPECT_EQ(wheel_[168].kind, WheelRowKind::Pack);
  EXPECT_EQ(wheel_[168].wheelOffset, 0);
  EXPECT_EQ(LiveSoundOf(far), -1);
  EXPECT_EQ(LiveSoundOf(plain), -1);
}

}  // namespace

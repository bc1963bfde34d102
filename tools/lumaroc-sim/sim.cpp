/*
 * Runs one headless session of the game from a set of options and hands back what happened in it.
 * RunSim reads the key script, opens the output files, enters the run's folder and opens the
 * library, then installs three hooks that work while RunGame loops: one sets the keys before a
 * frame, one captures, traces and decides on quitting after it, one returns the script's stalls.
 * The hooks share RunSim's locals by reference and read the global gameState. The host, the hooks,
 * the settings and the log targets are process-wide too, so runs must follow one another and never
 * overlap.
 */
#include "sim.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "autoplay.h"
#include "core/game_state.h"
#include "core/player_settings.h"
#include "input_file.h"
#include "key_script.h"
#include "library/library_shelf.h"
#include "os/log.h"
#include "platform/call_log.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "png_file.h"
#include "scenes/song_select_scene.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/play_log_header.h"
#include "shell/settings.h"

namespace {

// Lets a unique_ptr own a C stream, so that the trace and the call log are closed on whichever
// return RunSim takes.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Keeps the working directory of the caller and goes back to it.
class WorkingDirectory {
 public:
  WorkingDirectory() : saved_(std::filesystem::current_path(error_)) {}
  ~WorkingDirectory() {
    // With no folder saved there is nowhere to go back to. The overloads taking an error code are
    // used because a destructor must not throw.
    if (error_) return;
    std::filesystem::current_path(saved_, error_);
    if (error_) std::fprintf(stderr, "lumaroc-sim: chdir back: %s\n", error_.message().c_str());
  }

 private:
  // Stays declared ahead of saved_: members are built in declaration order, and current_path
  // writes into error_ while saved_ is being built.
  std::error_code error_;
  std::filesystem::path saved_;
};

// Every value the trace shows, by its name in the game, in the trace's order.
template <typename Visit>
void ForEachTracedValue(const GameState& g, Visit visit) {
  visit("scene", g.currentScene);
  visit("ms", NowMilliseconds());
  visit("titleSlide", g.title.titleSlide);
  visit("selectState", g.select.selectState);
  visit("cursorSong", g.select.cursorSong);
  visit("wheelOffset", g.select.wheelOffset);
  visit("chosenLevel", g.select.chosenLevel);
  visit("songIndex", g.songSelection.songIndex);
  visit("level", g.songSelection.level);
  visit("playClock", g.play.playClock);
  visit("musicFrame", g.play.musicFrame);
  visit("endCountdown", g.play.endCountdown);
  visit("spawnCursor", g.play.spawnCursor);
  visit("judgeCursor", g.play.judgeCursor);
  visit("greatCount", g.play.greatCount);
  visit("goodCount", g.play.goodCount);
  visit("missCount", g.play.missCount);
  visit("effectTimer", g.play.effectTimer);
  visit("lastJudgement", g.play.lastJudgement);
  visit("pointsEarned", g.scoreTally.pointsEarned);
  visit("pointsPossible", g.scoreTally.pointsPossible);
  visit("playGrade", g.result.playGrade);
  visit("shownScore", g.result.shownScore);
  visit("resultState", g.result.resultState);
  visit("resultFrame", g.result.resultFrame);
}

// The library of a run: the shelf opened on the songs folders with its databases in the run's
// data/, its scan finished before the first frame (every run the same), closed at the end with
// every play saved.
class RunLibrary {
 public:
  // Without songs folders this succeeds and leaves opened_ false, so the destructor has nothing to
  // close. The relative "data" is resolved against the working directory, so the call has to come
  // after the run has entered its folder.
  bool Open(const std::vector<std::filesystem::path>& songs, std::string* error) {
    if (songs.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories("data", ec);
    const std::filesystem::path data = std::filesystem::absolute("data", ec);
    if (ec) {
      *error = "data: cannot make the folder of the library's databases";
      return false;
    }
    OpenShelf(songs, data);
    opened_ = true;
    while (UpdateShelf().scanning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  ~RunLibrary() {
    if (!opened_) return;
    // The saves are waited for before the shelf closes, since they write to the databases it holds
    // open.
    WaitForShelfSaves();
    CloseShelf();
  }

 private:
  bool opened_ = false;
};

// The library chart a play of the run is of, as its key log names it; empty for a built-in song.
std::string ChosenChartKey() {
  const SongSelection& chosen = gameState.songSelection;
  const LibrarySong* song = ShelfSongAt(chosen.librarySong);
  // A play of the library has a negative songIndex. The song pointer is tested before its charts
  // are read, and the chart index is checked at both ends before it is used.
  if (chosen.songIndex >= 0 || song == nullptr || chosen.libraryChart < 0 ||
      static_cast<size_t>(chosen.libraryChart) >= song->charts.size())
    return "";
  return ChartKey(song->charts[static_cast<size_t>(chosen.libraryChart)].identity);
}

// Counts the judgements row by row, each comparison adding 0 or 1. The grade comes from the result
// scene's state, so this must not be called before that scene has run its first frame.
LibraryPlayResult GradedLibraryPlay(const std::string& chart) {
  LibraryPlayResult play;
  play.chart = chart;
  const PlayTiming& timing = gameState.play.timing;
  for (int i = 0; i < timing.count; ++i) {
    play.greats += timing.hits[i].judgement == JudgementGreat;
    play.goods += timing.hits[i].judgement == JudgementGood;
    play.misses += timing.hits[i].judgement == JudgementMiss;
  }
  play.points = gameState.scoreTally.pointsEarned;
  play.grade = gameState.result.playGrade;
  return play;
}

std::string TraceLine(int frame) {
  std::ostringstream s;
  s << "{\"frame\":" << frame;
  ForEachTracedValue(gameState, [&s](const char* name, int32_t value) {
    s << ",\"" << name << "\":" << value;
  });
  s << "}\n";
  return s.str();
}

}  // namespace

// Each return before the game starts leaves ok false with the reason in error. Once the game has
// run, only a failed capture makes ok false; the game's own exit code is reported apart from it.
SimResult RunSim(const SimOptions& options) {
  SimResult result;
  std::string script = options.keysText;
  if (!options.keysFile.empty() && !ReadInputFile(options.keysFile, &script, &result.error))
    return result;
  std::vector<KeyEvent> events;
  PlayerSettings player = kDefaultPlayerSettings;
  if (!ParseKeyScript(script, events, result.error) ||
      !ReadKeyScriptSettings(script, player, result.error)) {
    // The parsers' messages do not say where the script came from, so the file name, or "key
    // script" for text given directly, is put in front.
    result.error = (options.keysFile.empty() ? std::string("key script") : options.keysFile) + ": " +
                   result.error;
    return result;
  }
  CarriedState carried;
  bool namesChart = false;
  if (!ReadCarriedState(script, &carried, &namesChart, &result.error)) {
    result.error = (options.keysFile.empty() ? std::string("key script") : options.keysFile) + ": " +
                   result.error;
    return result;
  }
  // Resolved now, because once the run has entered options.dir a relative folder would be looked
  // up in there.
  std::vector<std::filesystem::path> songs;
  for (const std::string& folder : options.songs) {
    std::error_code ec;
    songs.push_back(std::filesystem::absolute(std::filesystem::u8path(folder), ec));
  }
  // namesChart is true for both kinds of play a script can name; a negative builtInSong tells the
  // library kind, which needs the shelf.
  const bool namesLibraryChart = namesChart && carried.builtInSong < 0;
  if (namesLibraryChart && songs.empty()) {
    result.error = "the key script plays a library chart: give its songs folders with --songs";
    return result;
  }
  FilePtr trace, calls;
  if (!options.traceFile.empty() && !(trace = FilePtr(std::fopen(options.traceFile.c_str(), "w")))) {
    result.error = options.traceFile + ": cannot write the trace";
    return result;
  }
  if (!options.callsFile.empty() && !(calls = FilePtr(std::fopen(options.callsFile.c_str(), "w")))) {
    result.error = options.callsFile + ": cannot write the call log";
    return result;
  }
  // Captures are written once the run has entered dir, but their paths are the caller's.
  std::map<int, std::string> captures;
  // A frame holds one capture: for {10, a.png} and {10, b.png} only b.png is written. A path that
  // cannot be made absolute is kept as given.
  for (const auto& [frame, path] : options.captures) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    captures[frame] = ec ? path : absolute.string();
  }
  // Declared ahead of the library and the recorder, so it is destroyed after them and their last
  // saves still happen with the run's folder as the current one.
  WorkingDirectory keep;
  std::error_code entered;
  if (!options.dir.empty()) std::filesystem::current_path(options.dir, entered);
  if (entered) {
    result.error = options.dir + ": cannot enter the folder";
    return result;
  }
  // A replay over a silence of the music's length: the library's scan measures that silence, so
  // that its charts' identities hold the length the key log names.
  SetHeadlessPlayerMusicFrames(options.libraryMusicFrames);
  RunLibrary library;
  if (!library.Open(songs, &result.error)) return result;
  int chartSong = -1, chartIndex = -1;
  // Can only be looked up here, after Open has waited for the scan; the indices found are what
  // beginFrame hands to the play.
  if (namesLibraryChart && !FindShelfChart(carried.chartKey, &chartSong, &chartIndex)) {
    result.error = "the key script's chart " + Printable(carried.chartKey, 120) + " is in none of the songs folders given";
    return result;
  }

  // Taking the last element relies on the events being in frame order, as nextEvent does below.
  // Without events it is -1, which every frame is past.
  const int lastEventFrame = events.empty() ? -1 : events.back().frame;
  // The script's keys as they stand between events. An event gives only a change, while the host's
  // keys are released each frame, so the held ones have to be remembered here.
  std::bitset<256> scriptHeld;
  size_t nextEvent = 0;
  // The scene as the current frame began, and as the one before it began. If a play ends during
  // frame 500, that frame begins as ScenePlay and is presented with another scene set, so its rows
  // are collected then; frame 501 begins as SceneResult with sceneBefore still ScenePlay, and the
  // library play is graded at its end.
  GameScene sceneOfFrame = SceneTitle, sceneBefore = SceneTitle;
  std::string captureError;

  ResetAutoplay();
  UseHeadlessHost();
  SetHeadlessOutput(options.output);
  SetHeadlessPlayerMusicFrames(options.libraryMusicFrames);
  gameState.settings = player;
  SetLogSink(options.log ? stderr : nullptr);
  SetCallLogFile(calls.get());
  SetHeadlessFrameLimit(options.frames >= 0 ? options.frames : kSimFrameCap);

  // Every library play keeps its own key log: the session recorder runs in front of this host.
  Host& headless = CurrentHost();
  std::unique_ptr<Host> recorder;
  if (ShelfInUse()) {
    // The settings words of the script go on into the new log, so that it describes the play as it
    // is really run; a script without them gets the words of default settings.
    const std::string words = KeyScriptSettingsWords(script);
    recorder = StartSessionRecorder(headless, "", words.empty() ? PlaySettingsWords(Settings()) : words, nullptr,
                                    result.error);
    if (!recorder) return result;
  }

  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    if (frame == 0 && namesChart) {
      // The play's first frame, as the song select hands its chart over, with the state its
      // session carried into it.
      gameState.songSelection = namesLibraryChart ? SongSelection{-1, 1, chartSong, chartIndex}
                                                  : SongSelection{carried.builtInSong, carried.builtInLevel, -1, -1};
      ApplyCarriedState(carried);
      // A negative clock leaves the host's clock as it is.
      if (carried.clock >= 0) SetHeadlessClock(carried.clock);
      LoadSongMusic();
      gameState.currentScene = ScenePlay;
    }
    // Takes each event due by this frame, in order, so of two changes to one key in the same frame
    // the later one stands. Stalls and the song's end have a negative scan code and must not reach
    // the bitset.
    for (; nextEvent < events.size() && events[nextEvent].frame <= frame; ++nextEvent) {
      const KeyEvent& e = events[nextEvent];
      if (e.scanCode >= 0) scriptHeld.set(static_cast<size_t>(e.scanCode), e.held);
      // The music ends where it ended in the recorded play, whatever this host's clock says.
      if (e.songEnd && gameState.play.musicHandle != -1) StopSound(gameState.play.musicHandle);
    }
    // The held keys are built anew each frame: first the script's from scriptHeld, then the
    // autoplay's and the caller's, which are asked for again every time and so last one frame
    // unless repeated.
    ReleaseAllHeadlessKeys();
    for (size_t code = 0; code < scriptHeld.size(); ++code)
      if (scriptHeld.test(code)) SetHeadlessKey(static_cast<int>(code), true);
    if (options.autoplay && gameState.currentScene == ScenePlay) HoldGameKeys(AutoplayKeys());
    if (options.gameKeys) HoldGameKeys(options.gameKeys(frame));
    // Read after the set-up above, so a script that starts inside a play has its frame 0 counted
    // as a play frame.
    sceneOfFrame = gameState.currentScene;
  };
  hooks.presented = [&](int frame, const uint32_t* argb) {
    auto capture = captures.find(frame);
    if (capture != captures.end()) {
      std::string error;
      // A failed capture does not stop the run; the last error is kept and reported at the end.
      if (!WritePngFile(capture->second, 640, 480, argb, false, error)) captureError = error;
    }
    // Leaving a play for any scene counts here, so a play broken off is listed in plays, while
    // libraryPlays takes only those that reach their result. The rows are copied, as the result
    // outlives the game's state.
    if (sceneOfFrame == ScenePlay && gameState.currentScene != ScenePlay) {
      const PlayTiming& timing = gameState.play.timing;
      result.plays.push_back({timing.song, timing.level, {timing.hits, timing.hits + timing.count}});
    }
    if (trace) std::fputs(TraceLine(frame).c_str(), trace.get());
    if (sceneBefore == ScenePlay && sceneOfFrame == SceneResult) {
      const std::string chart = ChosenChartKey();
      if (!chart.empty()) result.libraryPlays.push_back(GradedLibraryPlay(chart));
      // A play's own key log ends at its result (a library play's is saved in this frame).
      if (namesChart && options.frames < 0) RequestHeadlessQuit();
    }
    sceneBefore = sceneOfFrame;
    if (options.afterFrame) options.afterFrame(frame);
    if (options.frames < 0 && frame >= lastEventFrame && sceneOfFrame == SceneSelect)
      RequestHeadlessQuit();
  };
  hooks.stallAfter = [&](int frame) {
    // The stalls of one frame add up: a script may hold more of them than an int can sum.
    int64_t stall = 0;
    // Searches all events instead of going on from nextEvent, which beginFrame has already moved
    // past this frame's. Two stalls of 2000000000 ms sum to 4000000000 and are returned as
    // 2147483647.
    for (const KeyEvent& e : events)
      if (e.scanCode < 0 && !e.songEnd && e.frame == frame) stall += e.stallMilliseconds;
    return static_cast<int>(std::min<int64_t>(stall, INT32_MAX));
  };
  SetHeadlessHooks(hooks);
  if (recorder) SelectHost(recorder.get());

  result.exitCode = RunGame();
  // The recorder is destroyed when RunSim returns, so the host it stands in front of is selected
  // again first.
  SelectHost(&headless);
  result.framesRun = HeadlessFramesPresented();
  result.finalScene = gameState.currentScene;
  result.records = gameState.recordTable;
  // The hooks hold references to locals of this call and must not stay installed after it.
  SetHeadlessHooks({});
  SetHeadlessOutput(true);
  SetHeadlessPlayerMusicFrames(0);
  gameState.settings = kDefaultPlayerSettings;
  // Taken back before the stream behind it closes on return.
  SetCallLogFile(nullptr);
  SetLogSink(nullptr);
  result.ok = captureError.empty();
  result.error = captureError;
  return result;
}

// Prints levels 1 and 2 of each song as a pair, as in [[900,0],[0,0]]; index 0 of the tables is
// skipped because levels count from 1. The libraryPlays member appears only when there is at least
// one.
std::string SimResultJson(const SimResult& result) {
  std::ostringstream s;
  s << "{\"frames\":" << result.framesRun << ",\"scene\":" << result.finalScene
    << ",\"records\":{\"bestScore\":[";
  for (int song = 0; song < kSongCount; ++song)
    s << (song ? "," : "") << "[" << result.records.bestScore[song][1] << ","
      << result.records.bestScore[song][2] << "]";
  s << "],\"bestGrade\":[";
  for (int song = 0; song < kSongCount; ++song)
    s << (song ? "," : "") << "[" << result.records.bestGrade[song][1] << ","
      << result.records.bestGrade[song][2] << "]";
  s << "]}";
  if (!result.libraryPlays.empty()) {
    s << ",\"libraryPlays\":[";
    for (size_t i = 0; i < result.libraryPlays.size(); ++i) {
      const LibraryPlayResult& play = result.libraryPlays[i];
      s << (i ? "," : "") << "{\"chart\":\"" << play.chart << "\",\"greats\":" << play.greats
        << ",\"goods\":" << play.goods << ",\"misses\":" << play.misses << ",\"points\":" << play.points
        << ",\"grade\":" << play.grade << "}";
    }
    s << "]";
  }
  s << ",\"exitCode\":" << result.exitCode << "}";
  return s.str();
}

#include "shell/key_recorder.h"

#include <algorithm>
#include <bitset>
#include <cstdarg>

#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/rules_version.h"
#include "library/library_shelf.h"
#include "shell/play_log_header.h"
#include "shell/settings.h"

#include <cstdio>

namespace {

class KeyRecorder final : public Host {
 public:
  KeyRecorder(Host& inner, std::FILE* file, std::string settingsWords, PlayLeftHandler onPlayLeft,
              LibraryPlayLeftHandler onLibraryPlayLeft)
      : inner_(inner), file_(file), settingsWords_(std::move(settingsWords)), onPlayLeft_(std::move(onPlayLeft)),
        onLibraryPlayLeft_(std::move(onLibraryPlayLeft)) {
    if (onPlayLeft_) kept_.reserve(kKeptLogReserve);
  }
  ~KeyRecorder() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  // Each line goes to the file, and to the kept log when a handler wants it.
  void Write(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length <= 0) return;
    WriteText(line, std::min(static_cast<size_t>(length), sizeof line - 1));
  }
  void WriteText(const char* text, size_t size) {
    if (file_ != nullptr) std::fwrite(text, 1, size, file_);
    if (onPlayLeft_) kept_.append(text, size);
  }
  // A key or song end event of the session's frame: in the session's log, and while an
  // own-logged play runs, in the play's own log at the frame counted from the play's first.
  void Event(int frame, const char* what) {
    Write("%d %s\n", frame, what);
    if (playStart_ < 0 || frame < playStart_) return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%d %s\n", frame - playStart_, what);
    if (length > 0) playLog_.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
  }

  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override {
    if (file_ != nullptr) std::fflush(file_);
    inner_.End();
  }
  void Present(const uint32_t* argb) override {
    inner_.Present(argb);
    ++presented_;
  }
  // The frame boundary: the keys are read here, once, for the whole of the next frame, just as
  // lumaroc-sim holds a script's keys through a frame.
  int PumpMessages() override {
    const int end = inner_.PumpMessages();
    if (end != 0) return end;
    NoteSongEnd();
    NoteHitTimes();
    NoteOwnPlay();
    for (const KeyInfo& key : kKeyTable) {
      const int code = key.scanCode;
      const bool down = inner_.IsKeyDown(code);
      if (down == held_.test(code)) continue;
      held_.set(code, down);
      const std::string what = std::string(down ? "+" : "-") + key.name;
      Event(presented_, what.c_str());
    }
    NotePlayLeft();
    return 0;
  }
  int NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool IsKeyDown(int scanCode) override {
    return scanCode >= 0 && scanCode < 256 && held_.test(scanCode);
  }
  bool KeyPressTime(int scanCode, double& milliseconds) override {
    return inner_.KeyPressTime(scanCode, milliseconds);
  }
  bool HasAudioDevice() override { return inner_.HasAudioDevice(); }

 private:
  // How long a song's music lasts in frames depends on the sound device's clock, which the
  // simulator does not have: the frame whose play found the music ended is written down.
  void NoteSongEnd() {
    const PlayState& p = gameState.play;
    const bool musicOn = p.musicHandle != -1;
    if (musicOn_ && !musicOn && gameState.currentScene == ScenePlay) Event(presented_ - 1, "SONGEND");
    musicOn_ = musicOn;
  }

  // With the timing panel on, each judged row's timing follows as a comment, for whoever checks
  // the play's times against the moments the keys were sent; a replay reads past it.
  void NoteHitTimes() {
    const PlayTiming& timing = gameState.play.timing;
    if (!gameState.settings.timingPanel) return;
    if (timing.count < hitsWritten_) hitsWritten_ = 0;  // a new play
    for (; hitsWritten_ < timing.count; ++hitsWritten_) {
      const HitTiming& hit = timing.hits[hitsWritten_];
      if (hit.judgement == JudgementMiss) {
        Write("# miss row=%d\n", hit.row);
        continue;
      }
      Write("# hit row=%d frames=%d ms=%.3f pressed=%.3f due=%.3f\n", hit.row,
                   hit.frames, hit.milliseconds, hit.pressedAt, hit.rowDueAt);
    }
  }

  // A library play keeps a log of its own from its first frame (the next one, when the song
  // select has just handed it over), headed by its chart and the state carried into it; the
  // log goes to the shelf when the play reaches its result, for the save there. A play left
  // with Escape keeps none. While the shelf is in use, a built-in play keeps one too, headed by
  // its song and level: the session's log went through the library's rows of the wheel, which
  // a replay without that library cannot follow.
  void NoteOwnPlay() {
    const GameScene now = gameState.currentScene;
    if (playStart_ >= 0 && now != ScenePlay) {
      if (now == SceneResult && (builtInPlay_ ? onPlayLeft_ != nullptr : onLibraryPlayLeft_ != nullptr))
        leftLog_ = playLog_;  // for when its result is left
      if (now == SceneResult && !builtInPlay_) KeepShelfKeyLog(std::move(playLog_));
      playLog_.clear();
      playStart_ = -1;
    }
    if (playStart_ >= 0 || now != ScenePlay || scene_ == ScenePlay) return;
    const SongSelection& chosen = gameState.songSelection;
    CarriedState carried;
    if (chosen.songIndex >= 0) {
      if (!ShelfInUse()) return;
      carried = BuiltInCarriedStateNow(chosen.songIndex, chosen.level, inner_.NowMilliseconds());
      playLog_ = "# lumaroc key log of one play: lumaroc-sim --keys replays it\n";
    } else {
      const LibrarySong* song = ShelfSongAt(chosen.librarySong);
      if (song == nullptr || chosen.libraryChart < 0 ||
          static_cast<size_t>(chosen.libraryChart) >= song->charts.size())
        return;
      if (onLibraryPlayLeft_) {
        playSong_ = *song;
        playChart_ = static_cast<size_t>(chosen.libraryChart);
      }
      carried = CarriedStateNow(ChartKey(song->charts[static_cast<size_t>(chosen.libraryChart)].identity),
                                inner_.NowMilliseconds());
      playLog_ = "# lumaroc key log of one library play: lumaroc-sim --songs DIR --keys replays it\n";
    }
    builtInPlay_ = chosen.songIndex >= 0;
    playStart_ = presented_;
    playLog_ += "# rules: " + std::to_string(kRulesVersion) + "\n" + kReplaySettingsMark + " " + settingsWords_ +
                "\n" + CarriedStateLines(carried);
    // The keys held into the play, as its first frame finds them.
    for (const KeyInfo& key : kKeyTable)
      if (held_.test(key.scanCode)) playLog_ += std::string("0 +") + key.name + "\n";
  }

  // A play counts once it reaches its result, as a replay counts them; it is handed over on the
  // frame its result screen is left, with the keys up to that frame (the Enter that left it).
  void NotePlayLeft() {
    const GameScene now = gameState.currentScene;
    if (scene_ == ScenePlay && now == SceneResult) ++playsDone_;
    if (scene_ == SceneResult && now != SceneResult) {
      if (!leftLog_.empty() && builtInPlay_) onPlayLeft_(leftLog_, 0);
      else if (!leftLog_.empty()) onLibraryPlayLeft_(leftLog_, playSong_, playSong_.charts[playChart_]);
      else if (onPlayLeft_) onPlayLeft_(kept_, playsDone_ - 1);
      leftLog_.clear();
    }
    scene_ = now;
  }

  static constexpr size_t kKeptLogReserve = 256 * 1024;

  Host& inner_;
  std::FILE* file_;  // nullptr: the log is kept in memory only
  std::string settingsWords_;
  PlayLeftHandler onPlayLeft_;
  LibraryPlayLeftHandler onLibraryPlayLeft_;
  LibrarySong playSong_;   // the library play's song, while onLibraryPlayLeft_ wants it
  size_t playChart_ = 0;
  std::string leftLog_;    // the own-logged play whose result shows: its own log
  bool builtInPlay_ = false;  // the own-logged play is of a built-in song
  std::string kept_;
  GameScene scene_ = SceneTitle;
  int playsDone_ = 0;
  std::bitset<256> held_;
  int presented_ = 0;
  bool musicOn_ = false;
  int hitsWritten_ = 0;
  int playStart_ = -1;  // the session's frame an own-logged play started on; -1: none runs
  std::string playLog_;
};

}  // namespace

std::unique_ptr<Host> StartSessionRecorder(Host& inner, const std::string& path,
                                           const std::string& settingsWords,
                                           PlayLeftHandler onPlayLeft, std::string& error,
                                           LibraryPlayLeftHandler onLibraryPlayLeft) {
  std::FILE* file = nullptr;
  if (!path.empty() && (file = std::fopen(path.c_str(), "wb")) == nullptr) {
    error = path + ": cannot write the key log";
    return nullptr;
  }
  auto recorder = std::make_unique<KeyRecorder>(inner, file, settingsWords, std::move(onPlayLeft),
                                                std::move(onLibraryPlayLeft));
  // The rules version says which rules the presses were played under, for a score server.
  recorder->Write("# lumaroc key log: lumaroc-sim --keys replays it\n# rules: %d\n%s ",
                  kRulesVersion, kReplaySettingsMark);
  const std::string wordsLine = settingsWords + "\n";
  recorder->WriteText(wordsLine.data(), wordsLine.size());
  return recorder;
}

std::unique_ptr<Host> StartKeyRecorder(Host& inner, const std::string& path,
                                       const std::string& settingsWords, std::string& error) {
  return StartSessionRecorder(inner, path, settingsWords, nullptr, error);
}

#include "shell/key_recorder.h"

#include <bitset>

#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/rules_version.h"
#include "shell/settings.h"

#include <cstdio>

namespace {

class KeyRecorder final : public Host {
 public:
  KeyRecorder(Host& inner, std::FILE* file) : inner_(inner), file_(file) {}
  ~KeyRecorder() override { std::fclose(file_); }

  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override {
    std::fflush(file_);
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
    for (const KeyInfo& key : kKeyTable) {
      const int code = key.scanCode;
      const bool down = inner_.IsKeyDown(code);
      if (down == held_.test(code)) continue;
      held_.set(code, down);
      std::fprintf(file_, "%d %c%s\n", presented_, down ? '+' : '-', key.name);
    }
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
    if (musicOn_ && !musicOn && gameState.currentScene == ScenePlay)
      std::fprintf(file_, "%d SONGEND\n", presented_ - 1);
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
        std::fprintf(file_, "# miss row=%d\n", hit.row);
        continue;
      }
      std::fprintf(file_, "# hit row=%d frames=%d ms=%.3f pressed=%.3f due=%.3f\n", hit.row,
                   hit.frames, hit.milliseconds, hit.pressedAt, hit.rowDueAt);
    }
  }

  Host& inner_;
  std::FILE* file_;
  std::bitset<256> held_;
  int presented_ = 0;
  bool musicOn_ = false;
  int hitsWritten_ = 0;
};

}  // namespace

std::unique_ptr<Host> StartKeyRecorder(Host& inner, const std::string& path,
                                       const std::string& settingsWords, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot write the key log";
    return nullptr;
  }
  // The rules version says which rules the presses were played under, for a score server.
  std::fprintf(file, "# lumaroc key log: lumaroc-sim --keys replays it\n# rules: %d\n%s %s\n",
               kRulesVersion, kReplaySettingsMark, settingsWords.c_str());
  return std::make_unique<KeyRecorder>(inner, file);
}

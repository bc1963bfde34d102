// Runs of the real SDL host with virtual controllers: the host alone, frame boundary by frame
// boundary, and the whole game with a schedule of device changes by frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/host.h"
#include "platform/pad_bindings.h"
#include "virtual_pad.h"

// The bindings that the settings text gives (pad.* and key.* lines); the test fails on a line it
// cannot use.
PadBindings BindingsFrom(const std::string& settingsText, PlayerSettings* player = nullptr);

// The SDL host with its window up and one frame shown, so that its controllers are open.
class HostSession {
 public:
  explicit HostSession(const PadBindings& bindings);
  ~HostSession();
  // A frame boundary: the host takes its events; what a frame sees holds until the next one.
  void Boundary();
  // The keys (by name) the host holds in the frame since the last boundary, in key table order.
  std::string KeysDown();
};

// The judgements of a play, as its counter panel shows them.
struct PlayCounts {
  int greatCount = 0, goodCount = 0, missCount = 0;
  bool operator==(const PlayCounts& o) const {
    return greatCount == o.greatCount && goodCount == o.goodCount && missCount == o.missCount;
  }
};
// Keeps the counts of the play under way, frame by frame: the play clears them as it ends.
void NoteCounts(PlayCounts& counts);

// A host between the game and the SDL host: before each frame's boundary it calls beforeFrame
// with the number of the frame about to run, and ends the game when that returns false.
class ScheduledHost final : public Host {
 public:
  ScheduledHost(Host& inner, std::function<bool(int frame)> beforeFrame)
      : inner_(inner), beforeFrame_(std::move(beforeFrame)) {}
  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override {
    if (beforeEnd) beforeEnd();
    inner_.End();
  }
  void Present(const uint32_t* argb) override {
    inner_.Present(argb);
    ++frames_;
  }
  int PumpMessages() override {
    NoteCounts(counts);
    if (!beforeFrame_(frames_)) return 1;
    return inner_.PumpMessages();
  }
  int NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool IsKeyDown(int scanCode) override { return inner_.IsKeyDown(scanCode); }
  bool HasAudioDevice() override { return inner_.HasAudioDevice(); }
  std::function<void()> beforeEnd;  // the pads go before SDL does
  PlayCounts counts;  // of the play, as its last frame showed them

 private:
  Host& inner_;
  std::function<bool(int)> beforeFrame_;
  int frames_ = 0;
};

// What a game run ended with.
struct PlayOutcome {
  int status = -1;
  PlayCounts counts;  // of the run's last play
  int pointsEarned = 0, pointsPossible = 0;
  std::vector<uint8_t> recordFile;  // data/record.rec after the run
};
// The game, in dir, on the SDL host under a ScheduledHost, its keys recorded to recordTo when
// given; the outcome of the last play.
PlayOutcome RunGameWith(const std::string& dir, const PlayerSettings& player,
                        const PadBindings& bindings, ScheduledHost& host,
                        const std::string& recordTo = "");

// A host that wraps another (the SDL host) for benchmarks: the keys come from a MenuDriver, and
// every frame's present and pump can be watched.
#pragma once

#include <cstdint>
#include <functional>

#include "core/game_keys.h"
#include "menu_driver.h"
#include "platform/host.h"

class DrivenHost final : public Host {
 public:
  DrivenHost(Host& inner, MenuDriver* driver) : inner_(inner), driver_(driver) {}
  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override { inner_.End(); }
  void Present(const uint32_t* argb) override {
    inner_.Present(argb);
    if (presented) presented(frames_);
    ++frames_;
  }
  // Ends the game when stop says so; otherwise takes the keys for the next frame.
  int PumpMessages() override {
    if (stop && stop(frames_)) return 1;
    if (driver_ != nullptr) keys_ = driver_->KeysForFrame(frames_);
    return inner_.PumpMessages();
  }
  int NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool IsKeyDown(int scanCode) override {
    if (driver_ == nullptr) return inner_.IsKeyDown(scanCode);
    return (keys_ & KeyBitOfScanCode(scanCode)) != 0;
  }
  bool HasAudioDevice() override { return inner_.HasAudioDevice(); }

  std::function<void(int frame)> presented;  // after frame `frame` was shown
  std::function<bool(int frames)> stop;      // true: end before the next frame

 private:
  Host& inner_;
  MenuDriver* driver_;
  uint32_t keys_ = 0;  // the game keys held, as KeyBit values
  int frames_ = 0;
};

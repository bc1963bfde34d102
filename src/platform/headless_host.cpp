/*
 * Runs the kit by script: one static host object holds the clock, keys, hooks and frame counts,
 * and the free functions below change it directly. PumpMessages opens a frame through beginFrame,
 * Present hands its canvas to the presented hook and counts it, and the next PumpMessages adds
 * that frame's stall before deciding whether to end.
 */
#include "platform/headless_host.h"

#include <bitset>

#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/sound_decoder.h"

namespace {

class HeadlessHost final : public Host {
 public:
  void Restart() {
    clock_ = 1000;
    keys_.reset();
    frameLimit_ = -1;
    quitRequested_ = false;
    presented_ = 0;
    hooks_ = {};
    beganFrame_ = -1;
  }

  // Only the frame counts start over; keys, hooks, clock and limit set before Init stay in force.
  int Init(const HostSettings&) override {
    presented_ = 0;
    beganFrame_ = -1;
    return 0;  // no single-copy lock: tests run side by side
  }
  void End() override {}

  void Present(const uint32_t* argb) override {
    if (hooks_.presented) hooks_.presented(presented_, argb);
    ++presented_;
  }

  int PumpMessages() override {
    if (presented_ > 0 && hooks_.stallAfter) clock_ += hooks_.stallAfter(presented_ - 1);
    if (quitRequested_) return 1;
    // With a limit of 3, frames 0, 1 and 2 are presented and the next call returns 1.
    if (frameLimit_ >= 0 && presented_ >= frameLimit_) return 1;
    // Pumping again before a Present does not begin the same frame twice; -1 lets frame 0 count as
    // new.
    if (beganFrame_ != presented_) {
      beganFrame_ = presented_;
      if (hooks_.beginFrame) hooks_.beginFrame(presented_);
    }
    return 0;
  }

  // The 64-bit clock runs on while the answer wraps: 0x80000000 reads as 0.
  int NowMilliseconds() override { return clock_ & 0x7FFFFFFF; }
  void Sleep(int milliseconds) override { clock_ += milliseconds; }
  bool IsKeyDown(int scanCode) override {
    return scanCode >= 0 && scanCode < 256 && keys_.test(static_cast<size_t>(scanCode));
  }
  bool HasAudioDevice() override { return false; }

  HeadlessHooks hooks_;
  std::bitset<256> keys_;
  int64_t clock_ = 1000;
  int frameLimit_ = -1;
  bool quitRequested_ = false;
  int presented_ = 0;
  int beganFrame_ = -1;
};

HeadlessHost headless;
Host* current = &headless;

}  // namespace

Host& CurrentHost() { return *current; }
void SelectHost(Host* host) { current = host ? host : &headless; }

void UseHeadlessHost() {
  // Restart resets only the host object, so the output and music settings, kept elsewhere, are
  // reset separately.
  headless.Restart();
  SetHeadlessOutput(true);
  SetHeadlessPlayerMusicFrames(0);
  SelectHost(&headless);
}

void SetHeadlessPlayerMusicFrames(int64_t frames) {
  SetPlayerSoundsSilent(frames > 0 ? frames * (kMixRate / 60) : 0);
}

void SetHeadlessOutput(bool on) {
  SetCanvasDrawing(on);
  SetLongSoundsDecoded(on);
}

void SetHeadlessHooks(HeadlessHooks hooks) { headless.hooks_ = std::move(hooks); }
void SetHeadlessKey(int scanCode, bool held) {
  // Other codes are ignored, since bitset::set throws when out of range.
  if (scanCode >= 0 && scanCode < 256) headless.keys_.set(static_cast<size_t>(scanCode), held);
}
void ReleaseAllHeadlessKeys() { headless.keys_.reset(); }
void SetHeadlessFrameLimit(int frames) { headless.frameLimit_ = frames; }
void RequestHeadlessQuit() { headless.quitRequested_ = true; }
int HeadlessFramesPresented() { return headless.presented_; }
void SetHeadlessClock(int milliseconds) { headless.clock_ = milliseconds; }
void AdvanceHeadlessClock(int milliseconds) { headless.clock_ += milliseconds; }

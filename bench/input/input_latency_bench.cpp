// How soon the game sees an input: the real game on the SDL host under Xvfb, idle on its title,
// while a thread changes inputs at random moments, each change either a button of a virtual
// controller (SDL's own stand-in) bound to a key or that key sent through the X server (XTEST).
// For each change: the frame whose key reads first show it, counted from the first frame whose
// reads began after the change; 0 means the next frame that reads keys saw it.
// Usage: input-latency-bench [--changes N] [--dir GAME_FOLDER]
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_report.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"
#include "shell/settings.h"
#include "virtual_pad.h"
#include "system_keys.h"

namespace {

// The key both inputs hold: W, which the title does not read, so the game stays where it is.
const int kKey = ScanCodeOfKeyName("W");

struct Change {
  double atMs;     // when the change was made (for X: when the server had taken it)
  bool down;
  bool pad;        // a controller button; else the key through the X server
  int seenFrame;   // the frame whose reads first showed it; -1 until then
  int dueFrame;    // the first frame whose reads began after it
};

// The SDL host, noting when each frame's key reads begin (its boundary) and what they show.
class WatchingHost final : public Host {
 public:
  explicit WatchingHost(Host& inner) : inner_(inner) {}
  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override {
    if (beforeEnd) beforeEnd();
    inner_.End();
  }
  void Present(const uint32_t* argb) override { inner_.Present(argb); }
  int PumpMessages() override {
    if (finished.load()) return 1;
    {
      std::lock_guard<std::mutex> lock(mutex);
      boundaries.push_back(WallMs());
    }
    const int end = inner_.PumpMessages();
    const bool down = inner_.IsKeyDown(kKey);
    if (down != held) {
      std::lock_guard<std::mutex> lock(mutex);
      for (Change& change : changes)
        if (change.seenFrame < 0 && change.down == down) change.seenFrame = Frame();
      held = down;
    }
    if (beforeFrame) beforeFrame();
    return end;
  }
  int NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool IsKeyDown(int scanCode) override { return inner_.IsKeyDown(scanCode); }
  bool HasAudioDevice() override { return inner_.HasAudioDevice(); }

  int Frame() const { return static_cast<int>(boundaries.size()) - 1; }

  std::mutex mutex;
  std::vector<double> boundaries;  // when each frame's boundary began
  std::vector<Change> changes;
  std::atomic<bool> finished{false};
  std::function<void()> beforeFrame;  // on the game's thread, after each boundary
  std::function<void()> beforeEnd;

 private:
  Host& inner_;
  bool held = false;
};

struct Figures {
  std::vector<double> frames;  // per change: frames after the due one
  std::vector<double> ms;      // per change: from it to the reads of the frame that saw it
  int lost = 0;
};

Figures Of(const std::vector<Change>& changes, const std::vector<double>& boundaries, bool pad) {
  Figures f;
  for (const Change& change : changes) {
    if (change.pad != pad) continue;
    if (change.seenFrame < 0) {
      ++f.lost;
      continue;
    }
    int due = 0;
    while (due < static_cast<int>(boundaries.size()) && boundaries[due] <= change.atMs) ++due;
    f.frames.push_back(change.seenFrame - due);
    f.ms.push_back(boundaries[change.seenFrame] - change.atMs);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int changes = 400;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--changes") changes = std::max(20, std::atoi(argv[i + 1]));
    if (arg == "--dir" && chdir(argv[i + 1]) != 0) {
      std::fprintf(stderr, "input-latency-bench: cannot enter %s\n", argv[i + 1]);
      return 1;
    }
  }
  Settings settings;
  std::string error = ApplySetting(settings, "pad.up2", "button 0");
  if (!error.empty()) {
    std::fprintf(stderr, "input-latency-bench: %s\n", error.c_str());
    return 1;
  }
  SetSdlPadBindings(PadBindingsOf(settings));
  gameState.settings = settings.player;

  WatchingHost host(SdlHost());
  // The pad is plugged in on the game's thread once the window is up, and goes before SDL does.
  std::unique_ptr<VirtualPad> pad;
  std::atomic<bool> padReady{false};
  host.beforeFrame = [&] {
    if (pad == nullptr && host.Frame() >= 2) {
      pad = std::make_unique<VirtualPad>(PadShape{"Lumaroc Bench Pad", 2, 0, 0, false});
      padReady = true;
    }
  };
  host.beforeEnd = [&] { pad.reset(); };

  std::thread changer([&] {
    while (!padReady.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the device opened
    SystemKeys keys;
    std::mt19937 random(29);
    std::uniform_int_distribution<int> gapUs(20000, 70000);
    for (int i = 0; i < changes; ++i) {
      const bool onPad = random() % 2 == 0;
      for (const bool down : {true, false}) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        if (onPad)
          pad->Button(0, down);
        else
          down ? keys.Down("w") : keys.Up("w");
        std::lock_guard<std::mutex> lock(host.mutex);
        host.changes.push_back({WallMs(), down, onPad, -1, -1});
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    host.finished = true;
  });
  SelectHost(&host);
  const int exitCode = RunGame();
  SelectHost(nullptr);
  host.finished = true;
  changer.join();
  if (exitCode != 0) {
    std::fprintf(stderr, "input-latency-bench: the game could not start (the lines above say why)\n");
    return 1;
  }
  const Figures onPad = Of(host.changes, host.boundaries, true);
  const Figures onKeys = Of(host.changes, host.boundaries, false);
  const double padP99 = Percentile(onPad.frames, 0.99);
  const double keyP99 = Percentile(onKeys.frames, 0.99);
  std::printf("input: %zu controller changes, %d not seen; %zu key changes, %d not seen\n",
              onPad.frames.size(), onPad.lost, onKeys.frames.size(), onKeys.lost);
  BenchRow("input: controller button change to the frame that sees it, 99th percentile",
           padP99, "frames",
           "0 (the next frame); a key through the X server: " + std::to_string(int(keyP99)));
  BenchRow("input: key through the X server to the frame that sees it, 99th percentile", keyP99,
           "frames", "peer of the row above");
  char keyMs[32];
  std::snprintf(keyMs, sizeof keyMs, "%.3f", Percentile(onKeys.ms, 0.99));
  BenchRow("input: controller button change to the reads that see it, 99th percentile",
           Percentile(onPad.ms, 0.99), "ms",
           std::string("at most a frame; a key through the X server: ") + keyMs);
  BenchRow("input: controller changes not seen", onPad.lost, "changes", "0");
  return 0;
}

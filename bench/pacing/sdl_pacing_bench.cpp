// Frame pacing of the real SDL host: runs the game in a window for a number of frames and
// measures the interval between presented frames against 1000/60 ms.
// Usage: sdl-pacing-bench [--frames N] [--dir GAME_FOLDER] [--scale N] [--fullscreen yes]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"

namespace {

using Clock = std::chrono::steady_clock;

// The SDL host, with the time of every present noted and a quit after the last frame.
class TimedHost final : public Host {
 public:
  TimedHost(Host& inner, int frames) : inner_(inner), frames_(frames) {}
  int Init(const HostSettings& settings) override { return inner_.Init(settings); }
  void End() override { inner_.End(); }
  void Present(const uint32_t* argb) override {
    const Clock::time_point start = Clock::now();
    presents.push_back(start);
    inner_.Present(argb);
    presentMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  int PumpMessages() override {
    if (static_cast<int>(presents.size()) >= frames_) return 1;
    return inner_.PumpMessages();
  }
  int NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool IsKeyDown(int scanCode) override { return inner_.IsKeyDown(scanCode); }
  bool HasAudioDevice() override { return inner_.HasAudioDevice(); }

  std::vector<Clock::time_point> presents;
  std::vector<double> presentMs;  // how long each present took: the window's copy of the canvas

 private:
  Host& inner_;
  int frames_;
};

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

constexpr double kIdealMs = 1000.0 / 60.0;

struct PacingFigures {
  std::vector<double> intervals;  // ms between one frame and the next
  double meanMs, p50Ms, p99Ms;    // the mean interval; deviations from 1000/60
  long late;                      // intervals more than 2 ms too long
};

PacingFigures Measure(const std::vector<Clock::time_point>& times) {
  PacingFigures f{};
  std::vector<double> deviations;
  double sum = 0;
  for (size_t i = 1; i < times.size(); ++i) {
    const double ms = std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count();
    f.intervals.push_back(ms);
    deviations.push_back(std::fabs(ms - kIdealMs));
    sum += ms;
  }
  f.meanMs = sum / static_cast<double>(f.intervals.size());
  f.p50Ms = Percentile(deviations, 0.50);
  f.p99Ms = Percentile(deviations, 0.99);
  f.late = std::count_if(f.intervals.begin(), f.intervals.end(),
                         [](double ms) { return ms > kIdealMs + 2.0; });
  return f;
}

// Wakes by clock_nanosleep alone at the deadlines the game's frame wait sets: 1000/60 ms apart
// rounded down to whole milliseconds of the same clock, so 16 and 17 ms apart in turn. Each
// wake-up is noted.
std::vector<Clock::time_point> BareTimerWakeUps(int frames) {
  std::vector<Clock::time_point> wakeUps;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const int64_t startMs = (int64_t{start.tv_sec} * 1000000000 + start.tv_nsec) / 1000000;
  for (int i = 1; i <= frames; ++i) {
    const int64_t deadline = (startMs + i * int64_t{1000} / 60) * 1000000;
    const timespec at{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    wakeUps.push_back(Clock::now());
  }
  return wakeUps;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  SdlPresentation presentation;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--frames") frames = std::max(2, std::atoi(argv[i + 1]));
    if (arg == "--scale") presentation.scale = std::max(1, std::atoi(argv[i + 1]));
    if (arg == "--fullscreen") presentation.fullscreen = std::string(argv[i + 1]) == "yes";
    if (arg == "--dir" && chdir(argv[i + 1]) != 0) {
      std::fprintf(stderr, "sdl-pacing-bench: cannot enter %s\n", argv[i + 1]);
      return 1;
    }
  }
  SetSdlPresentation(presentation);
  TimedHost host(SdlHost(), frames);
  SelectHost(&host);
  // The peer: nothing but the machine's timer, waking to the game's deadlines on a thread of its
  // own while the game runs. A late wake-up there is the machine's (its scheduler, the other
  // programs it runs, or the host of a virtual machine), not the game's.
  std::vector<Clock::time_point> bareWakeUps;
  std::thread bareTimer([&] { bareWakeUps = BareTimerWakeUps(frames); });
  const int exitCode = RunGame();
  bareTimer.join();
  if (exitCode != 0) {
    std::fprintf(stderr, "sdl-pacing-bench: the game could not start (the lines above say why)\n");
    return 1;
  }
  const PacingFigures game = Measure(host.presents);
  for (size_t i = 0; i < game.intervals.size(); ++i)
    if (game.intervals[i] > kIdealMs + 2.0)
      std::printf("pacing: frame %zu late, %.3f ms after the one before\n", i + 1, game.intervals[i]);
  const PacingFigures bare = Measure(bareWakeUps);
  const int n = static_cast<int>(host.presents.size());
  // The window as it was shown: rows of the plain 640 x 480 window keep their names.
  const std::string shown = presentation.fullscreen ? " (fullscreen)"
                            : presentation.scale > 1 ? " (scale " + std::to_string(presentation.scale) + ")"
                                                     : "";
  const char* as = shown.c_str();
  std::printf("BENCH\tpacing%s: mean frame interval (%d frames, SDL under Xvfb)\t%.3f\tms\t16.667\n", as, n,
              game.meanMs);
  std::printf("BENCH\tpacing%s: deviation from 1000/60, 50th percentile\t%.3f\tms\t\n", as, game.p50Ms);
  // The aim: the game's frames come no later than the machine wakes a bare sleeper.
  std::printf("BENCH\tpacing%s: deviation from 1000/60, 99th percentile\t%.3f\tms\tat most the bare timer's %.3f\n",
              as, game.p99Ms, bare.p99Ms);
  std::printf("BENCH\tpacing%s: frames more than 2 ms late\t%ld\tframes\tat most the bare timer's %ld (of %d)\n",
              as, game.late, bare.late, n);
  double presentSum = 0;
  for (const double ms : host.presentMs) presentSum += ms;
  std::printf("BENCH\tpacing%s: present, mean\t%.3f\tms\twell under 16.667\n", as,
              presentSum / static_cast<double>(host.presentMs.size()));
  std::printf("BENCH\tpacing%s: present, 99th percentile\t%.3f\tms\twell under 16.667\n", as,
              Percentile(host.presentMs, 0.99));
  return 0;
}

// Frame pacing of the real SDL host: runs the game in a window for a number of frames and
// measures the interval between presented frames against 1000/60 ms.
// Usage: sdl-pacing-bench [--frames N] [--dir GAME_FOLDER]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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
    presents.push_back(Clock::now());
    inner_.Present(argb);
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

 private:
  Host& inner_;
  int frames_;
};

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--frames") frames = std::max(2, std::atoi(argv[i + 1]));
    if (arg == "--dir" && chdir(argv[i + 1]) != 0) {
      std::fprintf(stderr, "sdl-pacing-bench: cannot enter %s\n", argv[i + 1]);
      return 1;
    }
  }
  TimedHost host(SdlHost(), frames);
  SelectHost(&host);
  if (RunGame() != 0) {
    std::fprintf(stderr, "sdl-pacing-bench: the game could not start (no display?)\n");
    return 1;
  }
  const double ideal = 1000.0 / 60.0;
  std::vector<double> intervals, deviations;
  for (size_t i = 1; i < host.presents.size(); ++i) {
    const double ms =
        std::chrono::duration<double, std::milli>(host.presents[i] - host.presents[i - 1]).count();
    intervals.push_back(ms);
    deviations.push_back(std::fabs(ms - ideal));
  }
  double sum = 0;
  for (double ms : intervals) sum += ms;
  const long late = std::count_if(intervals.begin(), intervals.end(),
                                  [&](double ms) { return ms > ideal + 2.0; });
  const int n = static_cast<int>(host.presents.size());
  std::printf("BENCH\tpacing: mean frame interval (%d frames, SDL under Xvfb)\t%.3f\tms\t16.667\n", n,
              sum / static_cast<double>(intervals.size()));
  std::printf("BENCH\tpacing: deviation from 1000/60, 50th percentile\t%.3f\tms\t\n",
              Percentile(deviations, 0.50));
  std::printf("BENCH\tpacing: deviation from 1000/60, 99th percentile\t%.3f\tms\tat most 1\n",
              Percentile(deviations, 0.99));
  std::printf("BENCH\tpacing: frames more than 2 ms late\t%ld\tframes\t0 of %d\n", late, n);
  return 0;
}

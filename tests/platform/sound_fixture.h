// The sound tests' fixture: the kit on the headless host, sine sounds written and loaded, the
// mixer's output, and a host with an audio device that pulls the mixer.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/host.h"
#include "platform/kit_internal.h"

class SoundTest : public KitTest {
 protected:
  // A sound of `frames` frames of a 441 Hz sine, loaded; the test fails when it does not load.
  int LoadSine(int64_t frames, double amplitude = 0.5, int rate = 44100, int channels = 2) {
    const std::string path = SinePath(serial++);
    WriteSineOgg(path, frames, 441.0, amplitude, rate, channels);
    const int sound = LoadSound(path.c_str(), 3, -1);
    EXPECT_GE(sound, 0);
    return sound;
  }
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 1);
    MixSound(out.data(), frames);
    return out;
  }
  std::string SinePath(int n) const { return dir / ("sine" + std::to_string(n) + ".ogg"); }
  int serial = 0;
};

// The amplitude of a sine from its RMS over whole periods.
inline double Amplitude(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(2 * sum / samples.size());
}

// A host whose audio device pulls the mixer: positions advance only as samples are mixed.
class DeviceHost final : public Host {
 public:
  int Init(const HostSettings&) override { return 0; }
  void End() override {}
  void Present(const uint32_t*) override {}
  int PumpMessages() override { return 0; }
  int NowMilliseconds() override { return 1000; }
  void Sleep(int) override {}
  bool IsKeyDown(int) override { return false; }
  bool HasAudioDevice() override { return true; }
};


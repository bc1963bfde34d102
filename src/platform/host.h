// The interface a host provides to the kit: a window (or none), the clock, the keyboard and an
// audio output. The kit's drawing, images, text and sound sit above it and do not know which
// host runs. Select a host before InitPlatform.
#pragma once

#include <cstdint>

struct HostSettings {
  const char* caption;
  bool singleCopy;  // take the single-copy lock named after the caption
};

class Host {
 public:
  virtual ~Host() = default;
  virtual int Init(const HostSettings& settings) = 0;  // 0 or -1
  virtual void End() = 0;
  virtual void Present(const uint32_t* argb) = 0;    // a finished 640 x 480 canvas
  virtual int PumpMessages() = 0;                    // 0 to go on, non-zero to end
  virtual int NowMilliseconds() = 0;                 // 31-bit
  virtual void Sleep(int milliseconds) = 0;
  virtual bool IsKeyDown(int scanCode) = 0;
  // When the key last went down, in milliseconds on NowMilliseconds' clock, as the system stamped
  // the key's event; false where the host knows only the frame that saw it (the headless host).
  virtual bool KeyPressTime(int scanCode, double& milliseconds) {
    (void)scanCode;
    (void)milliseconds;
    return false;
  }
  // True when an audio device pulls samples through MixSound; otherwise sounds advance by the
  // host's clock.
  virtual bool HasAudioDevice() = 0;
};

// The host the kit runs on; the headless host when none was selected.
Host& CurrentHost();
void SelectHost(Host* host);

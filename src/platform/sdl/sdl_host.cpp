#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/canvas.h"
#include "platform/kit_internal.h"
#include "os/log.h"
#include "os/os_stop.h"

namespace {

struct ScanPair {
  int directInput;
  SDL_Scancode sdl;
};

// DirectInput keyboard codes: the PC set-1 scan code, plus 128 for the extended keys. The arrow
// keys of the cursor block (200, 208, 203, 205) and the main Enter (28) are not the keypad's
// (72, 80, 75, 77 and 156), so a keypad key never answers for a game key.
constexpr ScanPair kScanTable[] = {
    {1, SDL_SCANCODE_ESCAPE},   {2, SDL_SCANCODE_1},          {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},        {5, SDL_SCANCODE_4},          {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},        {8, SDL_SCANCODE_7},          {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9},       {11, SDL_SCANCODE_0},         {14, SDL_SCANCODE_BACKSPACE},
    {15, SDL_SCANCODE_TAB},     {16, SDL_SCANCODE_Q},         {17, SDL_SCANCODE_W},
    {18, SDL_SCANCODE_E},       {19, SDL_SCANCODE_R},         {20, SDL_SCANCODE_T},
    {21, SDL_SCANCODE_Y},       {22, SDL_SCANCODE_U},         {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O},       {25, SDL_SCANCODE_P},         {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL},   {30, SDL_SCANCODE_A},         {31, SDL_SCANCODE_S},
    {32, SDL_SCANCODE_D},       {33, SDL_SCANCODE_F},         {34, SDL_SCANCODE_G},
    {35, SDL_SCANCODE_H},       {36, SDL_SCANCODE_J},         {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L},       {42, SDL_SCANCODE_LSHIFT},    {44, SDL_SCANCODE_Z},
    {45, SDL_SCANCODE_X},       {46, SDL_SCANCODE_C},         {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B},       {49, SDL_SCANCODE_N},         {50, SDL_SCANCODE_M},
    {54, SDL_SCANCODE_RSHIFT},  {56, SDL_SCANCODE_LALT},      {57, SDL_SCANCODE_SPACE},
    {71, SDL_SCANCODE_KP_7},    {72, SDL_SCANCODE_KP_8},      {73, SDL_SCANCODE_KP_9},
    {75, SDL_SCANCODE_KP_4},    {76, SDL_SCANCODE_KP_5},      {77, SDL_SCANCODE_KP_6},
    {79, SDL_SCANCODE_KP_1},    {80, SDL_SCANCODE_KP_2},      {81, SDL_SCANCODE_KP_3},
    {82, SDL_SCANCODE_KP_0},    {156, SDL_SCANCODE_KP_ENTER}, {157, SDL_SCANCODE_RCTRL},
    {184, SDL_SCANCODE_RALT},   {199, SDL_SCANCODE_HOME},     {200, SDL_SCANCODE_UP},
    {201, SDL_SCANCODE_PAGEUP}, {203, SDL_SCANCODE_LEFT},     {205, SDL_SCANCODE_RIGHT},
    {207, SDL_SCANCODE_END},    {208, SDL_SCANCODE_DOWN},     {209, SDL_SCANCODE_PAGEDOWN},
    {210, SDL_SCANCODE_INSERT}, {211, SDL_SCANCODE_DELETE},
};

// Audio: small buffers keep what the player hears close to the frame that started it.
constexpr int kAudioBufferFrames = 256;  // 5.8 ms at 44.1 kHz

constexpr int64_t kNanosPerMilli = 1000000;
// How long before a deadline Sleep stops sleeping and starts yielding.
constexpr int64_t kSpinNanoseconds = 1500000;
// How often a window held inactive looks for a stop request.
constexpr int kStopCheckMilliseconds = 100;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void MixCallback(void*, Uint8* stream, int bytes) {
  MixSound(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

class SdlHostImpl final : public Host {
 public:
  int Init(const HostSettings& settings) override {
    if (settings.singleCopy && !TakeSingleCopyLock(settings.caption)) return -1;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      ReportProblem("SDL could not start: %s", SDL_GetError());
      ReleaseLock();
      return -1;
    }
    window_ = SDL_CreateWindow(settings.caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kCanvasWidth, kCanvasHeight, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) return Fail("window");
    // The canvas is drawn in software and only copied to the window each frame, straight into
    // the window's own pixels: no renderer, no texture to copy through, and no GL driver to load
    // (which SDL otherwise loads even for its software renderer).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) return Fail("window surface");
    active_ = true;
    OpenAudio();
    return 0;
  }

  void End() override {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    ReleaseLock();
  }

  void Present(const uint32_t* argb) override {
    SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (surface == nullptr) return;
    if (surface->w == kCanvasWidth && surface->h == kCanvasHeight) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      SDL_ConvertPixels(kCanvasWidth, kCanvasHeight, SDL_PIXELFORMAT_ARGB8888, argb,
                        kCanvasWidth * 4, surface->format->format, surface->pixels, surface->pitch);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      // A window manager gave the window another size: the canvas is stretched over it.
      SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(argb), kCanvasWidth, kCanvasHeight, 32, kCanvasWidth * 4,
          SDL_PIXELFORMAT_ARGB8888);
      if (canvas == nullptr) return;
      SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
      SDL_BlitScaled(canvas, nullptr, surface, nullptr);
      SDL_FreeSurface(canvas);
    }
    SDL_UpdateWindowSurface(window_);
  }

  int PumpMessages() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (Handle(event)) return 1;
    }
    // An inactive window holds the game still until it is active again or must close; a stop
    // request from outside comes as no event, so the wait looks for one now and then.
    while (!active_) {
      if (OsStopRequested()) return 1;
      if (SDL_WaitEventTimeout(&event, kStopCheckMilliseconds) && Handle(event)) return 1;
    }
    return OsStopRequested() ? 1 : 0;
  }

  int NowMilliseconds() override {
    return static_cast<int>((MonotonicNanoseconds() / kNanosPerMilli) & 0x7FFFFFFF);
  }

  // Sleeps until the millisecond clock has moved on by `milliseconds`: the frame loop's waits
  // are computed on that clock, so they end when it shows the deadline, not up to a millisecond
  // after. The scheduler wakes a sleeper late by up to a millisecond or more on a busy machine,
  // so the sleep ends early and the last stretch is spent yielding.
  void Sleep(int milliseconds) override {
    if (milliseconds <= 0) return;
    const int64_t now = MonotonicNanoseconds();
    const int64_t deadline = (now / kNanosPerMilli + milliseconds) * kNanosPerMilli;
    const int64_t wake = deadline - kSpinNanoseconds;
    if (wake > now) {
      const timespec at{static_cast<time_t>(wake / 1000000000),
                        static_cast<long>(wake % 1000000000)};
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
      }
    }
    while (MonotonicNanoseconds() < deadline) sched_yield();
  }

  bool IsKeyDown(int scanCode) override {
    const int sdl = SdlScancodeOf(scanCode);
    if (sdl == SDL_SCANCODE_UNKNOWN || window_ == nullptr) return false;
    // The keyboard state is refreshed once the clock has moved on since the last refresh.
    const int now = NowMilliseconds();
    if (now != lastKeyRefresh_) {
      SDL_PumpEvents();
      lastKeyRefresh_ = now;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return sdl < count && state[sdl] != 0;
  }

  bool HasAudioDevice() override { return audio_ != 0; }
  SdlAudioOutput AudioOutput() const {
    if (audio_ == 0) return {0, 0, ""};
    const char* driver = SDL_GetCurrentAudioDriver();
    return {audioFrames_, audioRate_, driver != nullptr ? driver : ""};
  }

 private:
  // True when the program must end.
  bool Handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          active_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          active_ = true;
          break;
        default:
          break;
      }
    }
    return false;
  }

  void OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogMessage("no audio: %s\n", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kAudioBufferFrames;
    want.callback = MixCallback;
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
      // Sounds still advance by the clock, silently, so plays still end.
      LogMessage("no audio device: %s\n", SDL_GetError());
      return;
    }
    audioFrames_ = have.samples;
    audioRate_ = have.freq;
    SDL_PauseAudioDevice(audio_, 0);
  }

  int Fail(const char* what) {
    ReportProblem("SDL could not create the %s: %s", what, SDL_GetError());
    End();
    return -1;
  }

  // One copy at a time: an exclusive lock on a file named after the caption in the user's runtime
  // folder. The lock goes with the process, so a crashed copy never blocks the next.
  bool TakeSingleCopyLock(const char* caption) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
    std::string name;
    for (const char* c = caption; *c; ++c) {
      const unsigned char ch = static_cast<unsigned char>(*c);
      name += (std::isalnum(ch) || ch == '-' || ch == '_') ? static_cast<char>(ch) : '_';
    }
    const std::string path = folder + "/" + name + "-" + std::to_string(getuid()) + ".lock";
    lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
      ReportProblem("cannot make the lock file %s that keeps a second copy from starting: %s",
                    path.c_str(), std::strerror(errno));
      return false;
    }
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        ReportProblem("another copy of %s is already running", caption);
      else
        ReportProblem("cannot lock %s: %s", path.c_str(), std::strerror(errno));
      close(lockFd_);
      lockFd_ = -1;
      return false;
    }
    return true;
  }

  void ReleaseLock() {
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
  }

  SDL_Window* window_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  int audioFrames_ = 0;
  int audioRate_ = 0;
  bool active_ = true;
  int lockFd_ = -1;
  int lastKeyRefresh_ = -1;
};

}  // namespace

int SdlScancodeOf(int directInputCode) {
  for (const ScanPair& pair : kScanTable)
    if (pair.directInput == directInputCode) return pair.sdl;
  return SDL_SCANCODE_UNKNOWN;
}

namespace {
SdlHostImpl theSdlHost;
}

Host& SdlHost() { return theSdlHost; }

SdlAudioOutput SdlAudioOutputOf() { return theSdlHost.AudioOutput(); }

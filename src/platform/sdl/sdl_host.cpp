#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/kit_internal.h"
#include "platform/window_scale.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_key_taps.h"
#include "platform/sdl/sdl_modal_loop.h"
#include "platform/sdl/window_icon.h"
#include "os/log.h"
#include "os/os_clock.h"
#include "os/os_process.h"
#include "os/os_stop.h"
#include "platform/sdl/system_key_time.h"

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
// How often a window held inactive looks for a stop request.
constexpr int kStopCheckMilliseconds = 100;

void MixCallback(void*, Uint8* stream, int bytes) {
  MixSound(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

class SdlHostImpl;
SdlHostImpl& TheSdlHost();

class SdlHostImpl final : public Host {
 public:
  // The one host is made as the program starts, before any thread.
  SdlHostImpl() { OsPrepareWindowSystem(); }

  // While no frame can run (an inactive window, a window moved by its frame on Windows) the
  // game's whole world stands still: the sounds pause and the clock does not count the time
  // away, so that the play goes on where it was, its notes on its music.
  void StopTheWorld() {
    if (stoppedAt_ >= 0) return;
    stoppedAt_ = OsNowNanoseconds();
    if (audio_ != 0) SDL_PauseAudioDevice(audio_, 1);
  }
  void ResumeTheWorld() {
    if (stoppedAt_ < 0) return;
    away_ += OsNowNanoseconds() - stoppedAt_;
    stoppedAt_ = -1;
    if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
  }

  int Init(const HostSettings& settings) override {
    if (settings.singleCopy) {
      singleCopy_ = OsClaimSingleCopy(settings.caption);
      if (singleCopy_ == nullptr) return -1;
      StartReportFile();  // this copy's log replaces the last one's
    }
    // The game has its own main on every system; SDL's would only take the command line.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      ReportNotice("SDL could not start: %s", SDL_GetError());
      OsReleaseSingleCopy(singleCopy_);
      singleCopy_ = nullptr;
      return -1;
    }
    // With no scale given, the display's; lowered to fit without a word, as nobody asked for it.
    askedScale_ = presentation_.scale > 0 ? std::clamp(presentation_.scale, kSmallestWindowScale, kLargestWindowScale) : DisplayScale();
    scale_ = presentation_.fullscreen ? askedScale_ : FittingScale(askedScale_);
    toldScale_ = presentation_.scale <= 0;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                         (presentation_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int width = kCanvasWidth * scale_, height = kCanvasHeight * scale_;
    SDL_DisplayMode desktop;
    // Made as large as the screen, a fullscreen window covers it even where no window manager
    // takes the fullscreen request.
    if (presentation_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      width = desktop.w;
      height = desktop.h;
    }
    window_ = SDL_CreateWindow(settings.caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, flags);
    if (window_ == nullptr) return Fail("window");
    ShowWindowIcon(window_);
    // The canvas is drawn in software and only copied to the window each frame, straight into
    // the window's own pixels: no renderer, no texture to copy through, and no GL driver to load
    // (which SDL otherwise loads even for its software renderer).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) return Fail("window surface");
    active_ = true;
    WatchModalLoops(window_, [](bool inLoop) {
      inLoop ? TheSdlHost().StopTheWorld() : TheSdlHost().ResumeTheWorld();
    });
    OpenAudio();
    OsBeginFineSleep();
    // Key presses keep the system's own time: its messages are passed on to the watch.
    pressTimes_.fill(-1);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(WatchKeyEvent, this);
    return 0;
  }

  void End() override {
    controllers_.Stop();
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    audioLost_ = false;
    ResumeTheWorld();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_DelEventWatch(WatchKeyEvent, this);
    SDL_Quit();
    OsEndFineSleep();
    framesShown_ = false;
    keyTaps_ = {};
    OsReleaseSingleCopy(singleCopy_);
    singleCopy_ = nullptr;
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
      PresentScaled(argb, surface);
    }
    SDL_UpdateWindowSurface(window_);
    framesShown_ = true;
  }

  int PumpMessages() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (Handle(event)) return 1;
    }
    // An inactive window holds the game still until it is active again or must close; a stop
    // request from outside comes as no event, so the wait looks for one now and then.
    if (!active_) StopTheWorld();
    int end = 0;
    while (!active_ && end == 0) {
      if (OsStopRequested()) end = 1;
      else if (SDL_WaitEventTimeout(&event, kStopCheckMilliseconds) && Handle(event)) end = 1;
    }
    ResumeTheWorld();
    if (end != 0 || OsStopRequested()) return 1;
    EndInputFrame();
    return 0;
  }

  int NowMilliseconds() override { return static_cast<int>(PreciseNow()); }

  bool KeyPressTime(int scanCode, double& milliseconds) override {
    const int sdl = SdlScancodeOf(scanCode);
    if (sdl == SDL_SCANCODE_UNKNOWN || pressTimes_[sdl] < 0) return false;
    milliseconds = pressTimes_[sdl];
    return true;
  }

  // Sleeps until the millisecond clock has moved on by `milliseconds`: the frame loop's waits
  // are computed on that clock, so they end when it shows the deadline, not up to a millisecond
  // after. The sleep itself ends at the deadline: a thread that woke early to yield the rest
  // away gives the processor to any other ready thread for as long as it likes, and on a busy
  // machine came back late more often than a plain sleep.
  void Sleep(int milliseconds) override {
    if (milliseconds <= 0) return;
    const int64_t now = ClockNanoseconds();
    OsSleepUntil((now / kNanosPerMilli + milliseconds) * kNanosPerMilli + away_);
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
    bool down = sdl < count && state[sdl] != 0;
    if (down) keyTaps_.Seen(static_cast<SDL_Scancode>(sdl));
    down = down || keyTaps_.Latched(static_cast<SDL_Scancode>(sdl)) || controllers_.Holds(scanCode);
    // The Enter of an Alt+Enter switches the window; the game does not see it until released.
    if (sdl == SDL_SCANCODE_RETURN) {
      if (!down) {
        enterOfAltEnter_ = false;
      } else if ((SDL_GetModState() & KMOD_ALT) != 0) {
        enterOfAltEnter_ = true;
      }
      return down && !enterOfAltEnter_;
    }
    return down;
  }

  bool HasAudioDevice() override { return audio_ != 0; }
  SdlControllers& Controllers() { return controllers_; }
  void SetPresentation(const SdlPresentation& presentation) { presentation_ = presentation; }
  // The whole-number scale nearest the display's scaling (200 %: 2), so that the window keeps
  // about the size the system would have stretched it to.
  static int DisplayScale() { return std::clamp((OsDisplayScalePercent() + 50) / 100, kSmallestWindowScale, kLargestWindowScale); }
  SdlAudioOutput AudioOutput() const {
    if (audio_ == 0) return {0, 0, ""};
    const char* driver = SDL_GetCurrentAudioDriver();
    return {audioFrames_, audioRate_, driver != nullptr ? driver : ""};
  }

 private:
  // The system's clock less the time the world stood still; it stands still with it.
  int64_t ClockNanoseconds() const {
    return (stoppedAt_ >= 0 ? stoppedAt_ : OsNowNanoseconds()) - away_;
  }

  // The canvas on a window of another size: the largest whole-number scale that fits, centred
  // on black, each canvas pixel a square of pixels (no blur); a window smaller than the canvas
  // gets the canvas shrunk to fit, its shape kept.
  void PresentScaled(const uint32_t* argb, SDL_Surface* surface) {
    const int scale = std::min(surface->w / kCanvasWidth, surface->h / kCanvasHeight);
    SDL_Rect picture;
    if (scale >= 1) {
      picture = {0, 0, kCanvasWidth * scale, kCanvasHeight * scale};
    } else {
      const double fit = std::min(surface->w / double(kCanvasWidth), surface->h / double(kCanvasHeight));
      picture = {0, 0, std::max(1, int(kCanvasWidth * fit)), std::max(1, int(kCanvasHeight * fit))};
    }
    picture.x = (surface->w - picture.w) / 2;
    picture.y = (surface->h - picture.h) / 2;
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, surface->w, picture.y},
                             {0, picture.y + picture.h, surface->w, surface->h - picture.y - picture.h},
                             {0, picture.y, picture.x, picture.h},
                             {picture.x + picture.w, picture.y, surface->w - picture.x - picture.w, picture.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    if (scale >= 1 && surface->format->BytesPerPixel == 4) {
      RepeatPixels(argb, surface, picture, scale);
      return;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb), kCanvasWidth, kCanvasHeight, 32, kCanvasWidth * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) return;
    SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(canvas, nullptr, surface, &picture);
    SDL_FreeSurface(canvas);
  }

  // Whole-number scaling by repeating: each canvas row, converted to the window's format once,
  // is widened into the window and then copied down scale - 1 more rows.
  void RepeatPixels(const uint32_t* argb, SDL_Surface* surface, const SDL_Rect& picture, int scale) {
    staging_.resize(kCanvasWidth * kCanvasHeight);
    SDL_ConvertPixels(kCanvasWidth, kCanvasHeight, SDL_PIXELFORMAT_ARGB8888, argb, kCanvasWidth * 4,
                      surface->format->format, staging_.data(), kCanvasWidth * 4);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const size_t rowBytes = size_t(picture.w) * 4;
    for (int y = 0; y < kCanvasHeight; ++y) {
      uint8_t* first = pixels + size_t(picture.y + y * scale) * surface->pitch + size_t(picture.x) * 4;
      auto* out = reinterpret_cast<uint32_t*>(first);
      const uint32_t* in = staging_.data() + size_t(y) * kCanvasWidth;
      for (int x = 0; x < kCanvasWidth; ++x)
        for (int k = 0; k < scale; ++k) *out++ = in[x];
      for (int k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * surface->pitch, first, rowBytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  // The window is sized for each state itself, so that where no window manager takes the
  // request it still covers the screen, and comes back to its scale.
  void ToggleFullscreen() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
      ShowWindowed(FittingScale(scale_));
      return;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // A window manager frames the window once it is shown, and may move it to another screen:
  // a scale that no longer fits with its frame is lowered to one that does. A scale lowered is
  // told once, when the window is first shown.
  void RefitWindowed() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    const int fitted = FittingScale(scale_);
    if (fitted < scale_) ShowWindowed(fitted);
    if (!toldScale_ && scale_ < askedScale_) {
      SDL_Rect usable{};
      SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
      ReportProblem("scale %d does not fit the screen's %d x %d: the window takes scale %d",
                    askedScale_, usable.w, usable.h, scale_);
    }
    toldScale_ = true;
  }

  void ShowWindowed(int scale) {
    scale_ = scale;
    SDL_SetWindowSize(window_, kCanvasWidth * scale, kCanvasHeight * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  // The largest scale up to `asked` whose window, its frame counted, fits the screen's usable
  // area. The frame is counted once the window is there (and a window manager has framed it).
  int FittingScale(int asked) {
    const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return asked;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ != nullptr && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
      top = left = bottom = right = 0;
    int scale = asked;
    while (scale > 1 && (kCanvasWidth * scale + left + right > usable.w ||
                         kCanvasHeight * scale + top + bottom > usable.h))
      --scale;
    return scale;
  }

  // The frame boundary: what the next frame sees of the keyboard's short taps and of the
  // controllers. The joystick part, whose devices take a while to list, opens once the first
  // frame is on the screen.
  void EndInputFrame() {
    if (framesShown_ && !controllers_.started()) controllers_.Start();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    keyTaps_.EndFrame(state, count);
    controllers_.EndFrame();
  }

  // True when the program must end.
  bool Handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return true;
    keyTaps_.Handle(event);
    controllers_.Handle(event);
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
      ToggleFullscreen();
      enterOfAltEnter_ = true;
    }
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
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          RefitWindowed();
          break;
        default:
          break;
      }
    }
    if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture && audio_ != 0 &&
        event.adevice.which == audio_) {
      LoseAudio();
    }
    // A device lost comes back, or another takes its place: the default one is opened again.
    if (event.type == SDL_AUDIODEVICEADDED && !event.adevice.iscapture && audioLost_) OpenAudio();
    return false;
  }

  // The sounds go on by the clock, silently, as with no device, so that the play still ends on
  // time and its record is kept.
  void LoseAudio() {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    audioLost_ = true;
    SoundsFollowTheClock(NowMilliseconds());
    LogMessage("the audio device is gone: sounds go on silently until one comes back\n");
  }

  void OpenAudio() {
    if (!audioLost_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (opened == 0) {
      // Sounds still advance by the clock, silently, so plays still end.
      if (!audioLost_) LogMessage("no audio device: %s\n", SDL_GetError());
      return;
    }
    // The device opens paused: the sounds playing by the clock go on from where it has them
    // before it pulls the mixer.
    if (audioLost_) {
      SoundsFollowTheDevice(NowMilliseconds());
      LogMessage("an audio device is back: sounds play on it\n");
    }
    audio_ = opened;
    audioLost_ = false;
    audioFrames_ = have.samples;
    audioRate_ = have.freq;
    if (stoppedAt_ < 0) SDL_PauseAudioDevice(audio_, 0);
  }

  int Fail(const char* what) {
    ReportNotice("SDL could not create the %s: %s", what, SDL_GetError());
    End();
    return -1;
  }

  // Called as SDL queues each event. A system message stamps the key press SDL makes of it next;
  // without one, SDL's own stamp of the event stands.
  static int SDLCALL WatchKeyEvent(void* host, SDL_Event* event) {
    static_cast<SdlHostImpl*>(host)->NoteKeyEvent(*event);
    return 0;
  }
  void NoteKeyEvent(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) {
      if (event.syswm.msg == nullptr || !SystemKeyPressAge(*event.syswm.msg, systemAge_)) systemAge_ = -1;
      return;
    }
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
    const double age = systemAge_ >= 0 ? systemAge_ : double(SDL_GetTicks() - event.key.timestamp);
    systemAge_ = -1;
    const int sdl = event.key.keysym.scancode;
    const double pressed = PreciseNow() - age;  // back across the 31-bit wrap, if it came between
    if (sdl > 0 && sdl < SDL_NUM_SCANCODES) pressTimes_[sdl] = pressed >= 0 ? pressed : pressed + 2147483648.0;
  }

  // NowMilliseconds' clock with the fraction of its millisecond.
  double PreciseNow() const {
    const int64_t nanos = ClockNanoseconds();
    return double((nanos / kNanosPerMilli) & 0x7FFFFFFF) + double(nanos % kNanosPerMilli) / 1e6;
  }

  SdlPresentation presentation_;
  std::vector<uint32_t> staging_;  // the canvas in the window's pixel format
  SDL_Window* window_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  int audioFrames_ = 0;
  int audioRate_ = 0;
  bool active_ = true;
  int askedScale_ = 1;       // the scale asked for, within window_scale.h's
  int scale_ = 1;            // the windowed window's scale, fitted to the screen
  bool toldScale_ = false;   // a lowered scale is told once
  bool audioLost_ = false;   // the device went away; the next one added is opened
  int64_t stoppedAt_ = -1;   // the system's time the world stopped, while it stands still
  int64_t away_ = 0;         // nanoseconds the world stood still, left off the clock
  OsSingleCopy singleCopy_ = nullptr;
  int lastKeyRefresh_ = -1;
  // When each key last went down, on NowMilliseconds' clock; -1: not since the window opened.
  std::array<double, SDL_NUM_SCANCODES> pressTimes_{};
  double systemAge_ = -1;  // the last system message's key press, this long ago
  bool enterOfAltEnter_ = false;
  bool framesShown_ = false;
  KeyTapLatch keyTaps_;
  SdlControllers controllers_;
};

}  // namespace

int SdlScancodeOf(int directInputCode) {
  for (const ScanPair& pair : kScanTable)
    if (pair.directInput == directInputCode) return pair.sdl;
  return SDL_SCANCODE_UNKNOWN;
}

namespace {
SdlHostImpl theSdlHost;
SdlHostImpl& TheSdlHost() { return theSdlHost; }
}  // namespace

Host& SdlHost() { return theSdlHost; }

void SetSdlPresentation(const SdlPresentation& presentation) {
  theSdlHost.SetPresentation(presentation);
}

SdlAudioOutput SdlAudioOutputOf() { return theSdlHost.AudioOutput(); }

void SetSdlPadBindings(const PadBindings& bindings) {
  theSdlHost.Controllers().SetBindings(bindings);
}

void SetSdlControllerMappings(const std::string& path) {
  theSdlHost.Controllers().SetMappingFile(path);
}

void CaptureSdlPadPresses(bool on) { theSdlHost.Controllers().CapturePresses(on); }

bool TakeSdlPadPress(PadInput& press) { return theSdlHost.Controllers().TakePress(press); }

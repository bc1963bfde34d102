#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdint>

#include "os/log.h"
#include "os/os_clock.h"
#include "os/os_process.h"
#include "os/os_stop.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_key_taps.h"
#include "platform/sdl/sdl_key_times.h"
#include "platform/sdl/sdl_modal_loop.h"
#include "platform/sdl/sdl_scan_codes.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/world_clock.h"

namespace {

// How often a window held inactive looks for a stop request.
constexpr int kStopCheckMilliseconds = 100;

class SdlHostImpl;
SdlHostImpl& TheSdlHost();

// The host is its parts put together: the window, the audio device, the key times, the keyboard's
// short taps and the controllers, all on the clock of a world that stands still while no frame
// can run.
class SdlHostImpl final : public Host {
 public:
  // The one host is made as the program starts, before any thread.
  SdlHostImpl() { OsPrepareWindowSystem(); }

  // While no frame can run (an inactive window, a window moved by its frame on Windows) the
  // game's whole world stands still: the sounds pause and the clock does not count the time
  // away, so that the play goes on where it was, its notes on its music.
  void StopTheWorld() {
    if (clock_.Stop()) audio_.Pause(true);
  }
  void ResumeTheWorld() {
    if (clock_.Resume()) audio_.Pause(false);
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
    if (const char* failed = window_.Open(settings.caption)) return Fail(failed);
    active_ = true;
    WatchModalLoops(window_.sdl(), [](bool inLoop) {
      inLoop ? TheSdlHost().StopTheWorld() : TheSdlHost().ResumeTheWorld();
    });
    audio_.Open();
    OsBeginFineSleep();
    // Key presses keep the system's own time: its messages are passed on to the watch.
    keyTimes_.Start();
    return 0;
  }

  void End() override {
    controllers_.Stop();
    audio_.Close();
    ResumeTheWorld();
    window_.Close();
    keyTimes_.Stop();
    SDL_Quit();
    OsEndFineSleep();
    keyTaps_ = {};
    OsReleaseSingleCopy(singleCopy_);
    singleCopy_ = nullptr;
  }

  void Present(const uint32_t* argb) override { window_.Present(argb); }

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

  int NowMilliseconds() override { return clock_.Milliseconds(); }

  bool KeyPressTime(int scanCode, double& milliseconds) override {
    return keyTimes_.PressTime(SdlScancodeOf(scanCode), milliseconds);
  }

  // Sleeps until the millisecond clock has moved on by `milliseconds`: the frame loop's waits
  // are computed on that clock, so they end when it shows the deadline, not up to a millisecond
  // after. The sleep itself ends at the deadline: a thread that woke early to yield the rest
  // away gives the processor to any other ready thread for as long as it likes, and on a busy
  // machine came back late more often than a plain sleep.
  void Sleep(int milliseconds) override {
    if (milliseconds <= 0) return;
    const int64_t now = clock_.Nanoseconds();
    OsSleepUntil(clock_.SystemTimeAt((now / kNanosPerMilli + milliseconds) * kNanosPerMilli));
  }

  bool IsKeyDown(int scanCode) override {
    const int sdl = SdlScancodeOf(scanCode);
    if (sdl == SDL_SCANCODE_UNKNOWN || window_.sdl() == nullptr) return false;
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

  bool HasAudioDevice() override { return audio_.open(); }
  SdlControllers& Controllers() { return controllers_; }
  void SetPresentation(const SdlPresentation& presentation) {
    window_.SetPresentation(presentation);
  }
  SdlAudioOutput AudioOutput() const { return audio_.Output(); }

 private:
  // The frame boundary: what the next frame sees of the keyboard's short taps and of the
  // controllers. The joystick part, whose devices take a while to list, opens once the first
  // frame is on the screen.
  void EndInputFrame() {
    if (window_.framesShown() && !controllers_.started()) controllers_.Start();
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
      window_.ToggleFullscreen();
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
          window_.Refit();
          break;
        default:
          break;
      }
    }
    audio_.Handle(event);
    return false;
  }

  int Fail(const char* what) {
    ReportNotice("SDL could not create the %s: %s", what, SDL_GetError());
    End();
    return -1;
  }

  WorldClock clock_;
  SdlWindow window_;
  SdlAudioDevice audio_{clock_};
  SdlKeyTimes keyTimes_{clock_};
  bool active_ = true;
  OsSingleCopy singleCopy_ = nullptr;
  int lastKeyRefresh_ = -1;
  bool enterOfAltEnter_ = false;
  KeyTapLatch keyTaps_;
  SdlControllers controllers_;
};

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

#include "platform/sdl/sdl_audio_device.h"

#include <cstdint>

#include "os/log.h"
#include "platform/kit_internal.h"

namespace {

// Small buffers keep what the player hears close to the frame that started it.
constexpr int kAudioBufferFrames = 256;  // 5.8 ms at 44.1 kHz

void MixCallback(void*, Uint8* stream, int bytes) {
  MixSound(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace

void SdlAudioDevice::Open() {
  if (!lost_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    if (!lost_) LogMessage("no audio device: %s\n", SDL_GetError());
    return;
  }
  // The device opens paused: the sounds playing by the clock go on from where it has them
  // before it pulls the mixer.
  if (lost_) {
    SoundsFollowTheDevice(clock_.Milliseconds());
    LogMessage("an audio device is back: sounds play on it\n");
  }
  device_ = opened;
  lost_ = false;
  frames_ = have.samples;
  rate_ = have.freq;
  if (!clock_.stopped()) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  lost_ = false;
}

void SdlAudioDevice::Pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Handle(const SDL_Event& event) {
  if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture && device_ != 0 &&
      event.adevice.which == device_) {
    Lose();
  }
  // A device lost comes back, or another takes its place: the default one is opened again.
  if (event.type == SDL_AUDIODEVICEADDED && !event.adevice.iscapture && lost_) Open();
}

SdlAudioOutput SdlAudioDevice::Output() const {
  if (device_ == 0) return {0, 0, ""};
  const char* driver = SDL_GetCurrentAudioDriver();
  return {frames_, rate_, driver != nullptr ? driver : ""};
}

// The sounds go on by the clock, silently, as with no device, so that the play still ends on
// time and its record is kept.
void SdlAudioDevice::Lose() {
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  lost_ = true;
  SoundsFollowTheClock(clock_.Milliseconds());
  LogMessage("the audio device is gone: sounds go on silently until one comes back\n");
}

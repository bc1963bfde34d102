// The SDL host: a real window showing the canvas, the audio device, the keyboard, the clock.
#pragma once

#include "platform/host.h"

Host& SdlHost();
// The SDL scan code a DirectInput scan code names, or 0 (SDL_SCANCODE_UNKNOWN) for none.
int SdlScancodeOf(int directInputCode);
// The audio output the device opened with: frames per buffer and the driver's name; 0 and ""
// without a device.
struct SdlAudioOutput {
  int bufferFrames;
  int rate;
  const char* driver;
};
SdlAudioOutput SdlAudioOutputOf();

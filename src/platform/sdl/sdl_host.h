// The SDL host: a real window showing the canvas, the audio device, the keyboard, the clock.
#pragma once

#include "platform/host.h"
#include "platform/pad_bindings.h"

#include <string>

// Linking the host prepares the window system as the program starts (OsPrepareWindowSystem).
Host& SdlHost();
// How the window shows the 640 x 480 canvas; set before InitPlatform. The canvas itself and
// everything the game does stay the same whatever is chosen.
struct SdlPresentation {
  // The window's size in whole multiples of the canvas (window_scale.h); 0: the display's scaling.
  int scale = 0;
  bool fullscreen = false;  // the desktop's whole screen, the picture letterboxed
};
void SetSdlPresentation(const SdlPresentation& presentation);
// The audio output the device opened with: frames per buffer and the driver's name; 0 and ""
// without a device.
struct SdlAudioOutput {
  int bufferFrames;
  int rate;
  const char* driver;
};
SdlAudioOutput SdlAudioOutputOf();
// The controllers' bindings, with the key each action holds; set before InitPlatform.
void SetSdlPadBindings(const PadBindings& bindings);
// Mappings SDL lacks, one controller a line as SDL writes them, read when the controllers open;
// the file is kControllerMappingsFile in the working folder unless set.
constexpr char kControllerMappingsFile[] = "gamecontrollerdb.txt";
void SetSdlControllerMappings(const std::string& path);
// While on, every press of a controller's button, hat direction or axis past half way is kept,
// bound or not, for TakeSdlPadPress: the input with its device's name, oldest first.
void CaptureSdlPadPresses(bool on);
bool TakeSdlPadPress(PadInput& press);

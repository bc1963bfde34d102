// What the kit's parts need of each other; not for game code.
#pragma once

#include <cstdint>
#include <string>

// Images (images.cpp).
void ReleaseAllImages();
// The files named by PrepareImage and PrepareSound are opened once the kit starts its files, and
// those not loaded are dropped when it ends.
void StartPreparingImages();
void HoldPreparingImages();
bool ImagePrepared(const char* path);  // named by PrepareImage, ready, and not yet loaded
std::string ImageLogName(int image);  // "img:PATH#CELL", or "-1"
int LiveImageCount();                 // images loaded and not yet released

// Text (text.cpp).
void ResetText();                              // size 16
std::string NarrowToUtf8(const char* sjis);    // Shift-JIS to UTF-8, for the call log

// Sound (sound*.cpp). The mixer's output: 44100 Hz, stereo, interleaved signed 16-bit.
constexpr int kMixRate = 44100;
void ReleaseAllSounds();
void WaitForReleasedSamples();        // released sounds' samples, freed on a thread, are gone
// The long sounds decoded by the game's frames rather than on threads of their own (the
// background work inline): a block more of each, as far as playback leaves room. Every frame.
void DecodeSoundsHere();
void TakeCutPreviews();  // the previews cut since the last frame replace their silence
void StartPreparingSounds();
void HoldPreparingSounds();
bool SoundPrepared(const char* path);  // named by PrepareSound, ready, and not yet loaded
std::string SoundLogName(int sound);  // "snd:PATH", or "-1"
int LiveSoundCount();                 // sounds loaded and not yet released
bool SoundDecoded(int sound);         // every frame decoded (long sounds finish on a thread)
// Frames of a sound decoded from its start, and how many frames its samples hold now: a long
// sound played once frees what it has played. Both 0 for no sound.
struct SoundHolding {
  int64_t decoded;
  int64_t held;
};
SoundHolding SoundHoldingOf(int sound);
// Sums the playing sounds into frames stereo samples; called from the audio device's thread.
void MixSound(int16_t* out, int frames);
// The audio device went away (no mixing now): the playing sounds go on by the host's clock from
// where the mixer left them, at host time `now`.
void SoundsFollowTheClock(int now);
// A device is about to pull the mixer again: each playing sound goes on from where the clock
// has it at host time `now`.
void SoundsFollowTheDevice(int now);

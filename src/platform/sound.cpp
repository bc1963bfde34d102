// Placeholder until the sound loaders land: every load fails.
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_internal.h"

void ReleaseAllSounds() {}
std::string SoundLogName(int) { return "-1"; }
void MixSound(int16_t* out, int frames) { std::memset(out, 0, sizeof(int16_t) * 2 * frames); }
int LoadSound(const char*, int, int) { return -1; }
int StartSound(int, int, int) { return -1; }
int StopSound(int) { return -1; }
int IsSoundPlaying(int) { return -1; }
int SetSoundVolume(int, int) { return -1; }
int ReleaseSound(int) { return -1; }

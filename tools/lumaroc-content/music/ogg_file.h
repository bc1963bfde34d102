// Ogg Vorbis files of the music: written byte for byte the same for the same sound, and read
// back to check them.
#pragma once

#include <string>

#include "render.h"

namespace music {

// 44.1 kHz stereo at quality 0.4 with a fixed stream serial; false with *error set.
bool WriteOgg(const std::string& path, const Stereo& sound, std::string* error);
// Decodes a stereo file whole; false when it cannot be read. Given rate, a mono file is read too
// (into both channels) and *rate gets the file's sample rate.
bool ReadOgg(const std::string& path, Stereo* sound, int* rate = nullptr);

}  // namespace music

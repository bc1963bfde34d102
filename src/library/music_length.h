// A library song's music length in the game's frames (60 a second), which ends its play and
// takes part in its charts' identity.
#pragma once

#include <cstdint>
#include <filesystem>

// The frames of the music file at path as the kit's decoders measure it (an MP3's frame scan at
// its open, an Ogg's headers), the frame the music ends in counted whole, so that a replay's
// silence of that length ends no earlier. -1 when it cannot be decoded.
int64_t MeasureMusicFrames(const std::filesystem::path& path);

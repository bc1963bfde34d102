// Sounds opened ahead of their load (PrepareSound), and the one path every load takes.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/sound_samples.h"

// The sound file at path, prepared or opened now, with its decoder started; null, and the
// reason reported, when it cannot be loaded.
std::unique_ptr<Samples> LoadSamples(const char* path);
// The same for a file of the player's by its path as the system names it (never prepared).
std::unique_ptr<Samples> LoadSamplesAt(const std::filesystem::path& path);
// The files named and not loaded are let go.
void DropPreparedSounds();

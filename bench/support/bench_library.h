// A songs folder generated for the benches that weigh the player's library.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Makes `songs` hold `count` songs in packs of `packSize` ("Pack P/Song S"), each one song.sm of
// the text chartText gives for its number, beside a link to one shared music.ogg in `songs`: a
// copy of the file `music`, or when that is empty of two seconds of Ogg Vorbis made at build
// time. With ownCopies each song has a copy of `music` of its own instead, named music with its
// extension, which its chart names. False when a file cannot be made.
bool MakeBenchLibrary(const std::filesystem::path& songs, int count, int packSize,
                      const std::function<std::string(int song)>& chartText,
                      const std::filesystem::path& music = {}, bool ownCopies = false);

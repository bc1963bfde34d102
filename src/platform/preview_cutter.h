// The previews of files of the player's: a span of a song's sound cut out, faded at both ends
// as the built-in previews are, to loop. The file is opened and the span decoded on a thread of
// the cutter's own (inline with the kit's background work inline), never on a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound_samples.h"
#include "platform/sound_source.h"

// With no span of the file's own: from 40% of the sound, for 12 seconds.
constexpr int kDefaultPreviewPermille = 400;
constexpr int kDefaultPreviewMs = 12000;
// The built-in previews' fades: 20 ms in, 200 ms out, each at most a quarter of the span.
constexpr int64_t kPreviewFadeIn = kMixRate / 50;
constexpr int64_t kPreviewFadeOut = kMixRate / 5;

// The span [startMs, startMs + lengthMs) of the source as interleaved stereo frames, faded. A
// length of 0 or less, or a start at or past the sound's end, takes the default span; a span
// running past the end stops at it. False, with failure, when there is nothing to cut or cancel
// was set.
bool CutPreviewSpan(SoundSource& source, int startMs, int lengthMs, const std::atomic<bool>& cancel,
                    std::vector<int16_t>& frames, const char*& failure);

// Cuts the preview of the sound `handle` from the file at path, on the cutter's thread or, with
// the background work inline, here and now; TakeCutPreview hands it over.
void CutPreviewLater(int handle, const std::filesystem::path& path, int startMs, int lengthMs);
// A finished cut: its sound, its samples (null when the file could not be cut, and failure says
// why) and its path. False when none is finished.
struct CutPreview {
  int handle = -1;
  std::unique_ptr<Samples> samples;
  std::filesystem::path path;
  const char* failure = nullptr;
};
bool TakeCutPreview(CutPreview& cut);
// The sound was released: its cut is dropped, or stopped where it has begun.
void ForgetPreview(int handle);
// Stops the cutter, waiting for its thread, and drops every cut: at the kit's end.
void EndPreviewCutter();

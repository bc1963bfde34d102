// The sound preparer: a sound named and never loaded holds only its start, and the load starts
// the decoder of the rest.
#include "platform/sound_preparer.h"

#include "platform/file_preparer.h"
#include "platform/content_stream.h"
#include "platform/kit.h"
#include "platform/sound_decoder.h"
#include "os/log.h"

namespace {

// Room for the select's five previews and a song's music, with some to spare.
FilePreparer<OpenedSound> preparer(OpenSound, 8);

}  // namespace

std::unique_ptr<Samples> LoadSamples(const char* path) {
  OpenedSound opened;
  if (!preparer.Take(path, opened)) opened = OpenSound(path);
  if (!opened.samples) {
    ReportLoadFailure(path, opened.failure);
    return nullptr;
  }
  StartDecoder(*opened.samples);
  return std::move(opened.samples);
}

std::unique_ptr<Samples> LoadSamplesAt(const std::filesystem::path& path) {
  OpenedSound opened = OpenSoundAt(path);
  if (!opened.samples) {
    const std::string name = path.u8string();
    ReportProblemOnce(name.c_str(), "cannot load %s: %s", name.c_str(), opened.failure);
    return nullptr;
  }
  StartDecoder(*opened.samples);
  return std::move(opened.samples);
}

void DropPreparedSounds() { preparer.Drop(); }

void StartPreparingSounds() { preparer.Start(); }

void HoldPreparingSounds() { preparer.Hold(); }

bool SoundPrepared(const char* path) { return preparer.Ready(path); }

void PrepareSound(const char* path) { preparer.Name(path); }

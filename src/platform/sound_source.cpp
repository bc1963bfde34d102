// Opening a sound file by its kind, and decoding a source whole.
#include "platform/sound_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/content_stream.h"
#include "platform/kit_internal.h"
#include "platform/mp3_decode.h"
#include "platform/ogg_decode.h"
#include "platform/resampler.h"

namespace {

// The last four bytes of a Shift-JIS path are ".mp3" in any case: none of them can be the
// second byte of a double-byte character.
bool NamesMp3(const char* path) {
  const size_t length = std::strlen(path);
  if (length < 4) return false;
  const char* end = path + length - 4;
  return end[0] == '.' && std::tolower(static_cast<unsigned char>(end[1])) == 'm' &&
         std::tolower(static_cast<unsigned char>(end[2])) == 'p' && end[3] == '3';
}

// The decoder of the file's kind on the stream, which it takes over; brought to the mixer's rate.
std::unique_ptr<SoundSource> OpenStreamSource(StreamHandle stream, bool mp3, const char*& failure) {
  failure = nullptr;
  if (stream == 0) {
    failure = "no such file";
    return nullptr;
  }
  std::unique_ptr<SoundSource> source;
  if (mp3) {
    auto mp3 = std::make_unique<Mp3File>();
    failure = mp3->Open(stream);
    if (failure == nullptr) source = std::move(mp3);
  } else {
    auto ogg = std::make_unique<OggFile>();
    if (ogg->Open(stream)) source = std::move(ogg);
    else failure = "not Ogg Vorbis it can decode";
  }
  // A sound at the mixer's rate is taken as it is decoded, sample for sample.
  if (source && source->Rate() != kMixRate) source = std::make_unique<Resampler>(std::move(source));
  return source;
}

}  // namespace

std::unique_ptr<SoundSource> OpenSoundSource(const char* path, const char*& failure) {
  const StreamHandle stream = OpenContentStream(path);  // 0 for no path at all
  return OpenStreamSource(stream, stream != 0 && NamesMp3(path), failure);
}

std::unique_ptr<SoundSource> OpenSoundSource(const std::filesystem::path& path, const char*& failure) {
  // The extension's bytes as the system names them: ".mp3" in any case is MP3.
  const auto extension = path.extension().native();
  bool mp3 = extension.size() == 4;
  for (size_t i = 0; mp3 && i < 4; ++i)
    mp3 = extension[i] == ".mp3"[i] || extension[i] == ".MP3"[i];
  return OpenStreamSource(OpenNativeStream(path), mp3, failure);
}

bool DecodeWhole(SoundSource& source, int64_t most, std::vector<int16_t>& frames) {
  constexpr int64_t kPiece = 4096;
  while (static_cast<int64_t>(frames.size() / 2) < most) {
    const size_t at = frames.size();
    const int64_t want = std::min(kPiece, most - static_cast<int64_t>(at / 2));
    frames.resize(at + static_cast<size_t>(want) * 2);
    const int64_t count = source.DecodeNext(frames.data() + at, want);
    if (count < 0) return false;
    frames.resize(at + static_cast<size_t>(count) * 2);
    if (count == 0) break;
  }
  return true;
}

int64_t MusicSamplesOf(std::unique_ptr<SoundSource> music) {
  if (!music) return -1;
  const int64_t announced = music->Frames();
  if (announced >= 0) return announced;
  std::vector<int16_t> frames;
  if (!DecodeWhole(*music, int64_t{kMaxSoundSeconds} * kMixRate, frames)) return -1;
  return static_cast<int64_t>(frames.size() / 2);
}

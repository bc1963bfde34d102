#include "platform/ogg_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>

#include "platform/kit_internal.h"

namespace {

StreamHandle HandleOf(void* source) {
  return static_cast<StreamHandle>(reinterpret_cast<uintptr_t>(source));
}

size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
  const int64_t items = StreamRead(destination, size, count, HandleOf(source));
  return items < 0 ? 0 : static_cast<size_t>(items);
}
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  return StreamSeek(HandleOf(source), offset, origin);  // origins 0, 1, 2 are SEEK_SET/CUR/END
}
long TellCallback(void* source) { return static_cast<long>(StreamTell(HandleOf(source))); }

inline int16_t ToSample(float value) {
  const long scaled = std::lrintf(value * 32768.0f);
  return static_cast<int16_t>(std::clamp<long>(scaled, -32768, 32767));
}

// Linear interpolation from rate to kMixRate; both channels at once.
std::vector<int16_t> Resample(const std::vector<int16_t>& source, long rate) {
  const int64_t sourceFrames = static_cast<int64_t>(source.size() / 2);
  const int64_t frames = sourceFrames * kMixRate / rate;
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t scaled = i * rate;
    const int64_t at = scaled / kMixRate;
    const double t = static_cast<double>(scaled % kMixRate) / kMixRate;
    const int64_t next = std::min(at + 1, sourceFrames - 1);
    for (int c = 0; c < 2; ++c) {
      const double a = source[static_cast<size_t>(at * 2 + c)];
      const double b = source[static_cast<size_t>(next * 2 + c)];
      out[static_cast<size_t>(i * 2 + c)] = static_cast<int16_t>(std::lrint(a + (b - a) * t));
    }
  }
  return out;
}

// Decodes an opened file; every link of a chained file must share the first one's format.
bool DecodeAll(OggVorbis_File& file, std::vector<int16_t>& frames, long& rate) {
  const vorbis_info* info = ov_info(&file, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1000 ||
      info->rate > 192000)
    return false;
  const int channels = info->channels;
  rate = info->rate;
  const int64_t maxFrames = static_cast<int64_t>(kMaxSoundSeconds) * rate;
  // The header's length is only a hint: it may lie, so it bounds the reservation, not the decode.
  const ogg_int64_t announced = ov_pcm_total(&file, -1);
  if (announced > maxFrames) return false;
  if (announced > 0) frames.reserve(static_cast<size_t>(announced) * 2);
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long count = ov_read_float(&file, &pcm, 4096, &link);
    if (count == 0) return true;
    if (count == OV_HOLE) continue;  // a gap in the pages: the decoder resynchronises
    if (count < 0) return false;
    const vorbis_info* linkInfo = ov_info(&file, link);
    if (linkInfo == nullptr || linkInfo->channels != channels || linkInfo->rate != rate) return false;
    if (static_cast<int64_t>(frames.size() / 2) + count > maxFrames) return false;
    for (long i = 0; i < count; ++i) {
      frames.push_back(ToSample(pcm[0][i]));
      frames.push_back(ToSample(pcm[channels - 1][i]));
    }
  }
}

}  // namespace

bool DecodeOggStream(StreamHandle stream, std::vector<int16_t>& frames) {
  const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
  OggVorbis_File file;
  if (ov_open_callbacks(reinterpret_cast<void*>(static_cast<uintptr_t>(stream)), &file, nullptr, 0,
                        callbacks) != 0)
    return false;
  frames.clear();
  long rate = 0;
  const bool decoded = DecodeAll(file, frames, rate);
  ov_clear(&file);
  if (!decoded || frames.empty()) {
    frames.clear();
    return false;
  }
  if (rate != kMixRate) frames = Resample(frames, rate);
  return !frames.empty();
}

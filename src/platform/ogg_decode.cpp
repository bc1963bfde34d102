/*
 * Turns Ogg Vorbis data into interleaved stereo 16-bit samples. Open measures the stream by
 * seeking to its end, rewinds it and hands it to vorbisfile, which from then on pulls its bytes
 * through the callbacks here. DecodeNext asks for one block at a time and converts its floats, so
 * Open must have succeeded before Frames or DecodeNext is called.
 */
#include "platform/ogg_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// vorbisfile reads the file through these, straight from the file layer's stream.
struct StreamReader {
  StreamHandle stream = 0;
  int64_t size = 0;
};

size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
  const StreamReader& reader = *static_cast<StreamReader*>(source);
  const int64_t items = StreamRead(destination, size, count, reader.stream);
  return items > 0 ? static_cast<size_t>(items) : 0;
}
// A target outside the file is refused, where the stream itself would clamp it.
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  const StreamReader& reader = *static_cast<StreamReader*>(source);
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? StreamTell(reader.stream)
                                            : reader.size;
  // Compared without adding first, so a huge offset cannot overflow. With a size of 1000 and a
  // base of 900, offsets from -900 to 100 pass.
  if (base < 0 || offset < -base || offset > reader.size - base) return -1;
  return StreamSeek(reader.stream, base + offset, SEEK_SET);
}
long TellCallback(void* source) {
  return static_cast<long>(StreamTell(static_cast<StreamReader*>(source)->stream));
}

inline int16_t ToSample(float value) {
  // Full scale 1.0 becomes 32768, one past the 16-bit range, and is clamped to 32767.
  const long scaled = std::lrintf(value * 32768.0f);
  return static_cast<int16_t>(std::clamp<long>(scaled, -32768, 32767));
}

}  // namespace

struct OggFile::State {
  StreamReader reader;
  OggVorbis_File file;
  bool opened = false;
  int channels = 0;
  long rate = 0;
};

OggFile::OggFile() : state_(new State) {}

OggFile::~OggFile() {
  // vorbisfile goes first, while the stream its callbacks read is still open.
  if (state_->opened) ov_clear(&state_->file);
  if (state_->reader.stream != 0) StreamClose(state_->reader.stream);
}

bool OggFile::Open(StreamHandle stream) {
  State& s = *state_;
  s.reader.stream = stream;
  if (StreamSeek(stream, 0, SEEK_END) != 0) return false;
  s.reader.size = StreamTell(stream);
  if (s.reader.size < 0 || StreamSeek(stream, 0, SEEK_SET) != 0) return false;
  // The close callback is null because the destructor closes the stream itself.
  const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
  s.opened = ov_open_callbacks(&s.reader, &s.file, nullptr, 0, callbacks) == 0;
  if (!s.opened) return false;
  const vorbis_info* info = ov_info(&s.file, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1000 ||
      info->rate > 192000)
    return false;
  s.channels = info->channels;
  s.rate = info->rate;
  return true;
}

long OggFile::Rate() const { return state_->rate; }

int64_t OggFile::Frames() const {
  const ogg_int64_t announced = ov_pcm_total(&state_->file, -1);
  return announced < 0 ? -1 : announced;
}

int64_t OggFile::DecodeNext(int16_t* out, int64_t room) {
  State& s = *state_;
  if (room <= 0) return 0;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const int want = static_cast<int>(std::min<int64_t>(room, 4096));
    // This may give fewer frames than asked, so a caller repeats until 0, the end, or -1, an
    // error.
    const long count = ov_read_float(&s.file, &pcm, want, &link);
    if (count == OV_HOLE) continue;  // a gap in the pages: the decoder resynchronises
    if (count <= 0) return count == 0 ? 0 : -1;
    const vorbis_info* linkInfo = ov_info(&s.file, link);
    if (linkInfo == nullptr || linkInfo->channels != s.channels || linkInfo->rate != s.rate)
      return -1;
    for (long i = 0; i < count; ++i) {
      out[i * 2] = ToSample(pcm[0][i]);
      // Mono has only pcm[0], which channels - 1 picks again, so both sides get the same sample.
      out[i * 2 + 1] = ToSample(pcm[s.channels - 1][i]);
    }
    return count;
  }
}

#include "platform/mp3_decode.h"

#include <mpg123.h>

#include <cstdio>
#include <mutex>

namespace {

// libmpg123 reads the file through these, straight from the file layer's stream.
struct StreamReader {
  StreamHandle stream = 0;
  int64_t size = 0;
};

mpg123_ssize_t ReadCallback(void* source, void* destination, size_t bytes) {
  const StreamReader& reader = *static_cast<StreamReader*>(source);
  const int64_t read = StreamRead(destination, 1, bytes, reader.stream);
  return read < 0 ? -1 : static_cast<mpg123_ssize_t>(read);
}
// A target outside the file is refused, where the stream itself would clamp it.
off_t SeekCallback(void* source, off_t offset, int origin) {
  const StreamReader& reader = *static_cast<StreamReader*>(source);
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? StreamTell(reader.stream)
                                            : reader.size;
  const int64_t target = base + static_cast<int64_t>(offset);
  if (base < 0 || target < 0 || target > reader.size) return -1;
  if (StreamSeek(reader.stream, target, SEEK_SET) != 0) return -1;
  return static_cast<off_t>(target);
}

// Before 1.27 the library had to be set up once per program; later it does nothing.
void StartLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

struct Mp3File::State {
  StreamReader reader;
  mpg123_handle* handle = nullptr;
  long rate = 0;
  int channels = 0;
  int64_t frames = 0;
};

Mp3File::Mp3File() : state_(new State) {}

Mp3File::~Mp3File() {
  if (state_->handle != nullptr) {
    mpg123_close(state_->handle);
    mpg123_delete(state_->handle);
  }
  if (state_->reader.stream != 0) StreamClose(state_->reader.stream);
}

const char* Mp3File::Open(StreamHandle stream) {
  State& s = *state_;
  s.reader.stream = stream;
  if (StreamSeek(stream, 0, SEEK_END) != 0) return "cannot be read";
  s.reader.size = StreamTell(stream);
  if (s.reader.size < 0 || StreamSeek(stream, 0, SEEK_SET) != 0) return "cannot be read";
  StartLibrary();
  s.handle = mpg123_new(nullptr, nullptr);
  if (s.handle == nullptr) return "the MP3 decoder cannot start";
  // One stream of one format to its announced end, nothing printed; every rate the library
  // decodes, as 16-bit samples, one channel or two.
  mpg123_param(s.handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN,
               0);
  mpg123_format_none(s.handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(s.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(s.handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
      mpg123_open_handle(s.handle, &s.reader) != MPG123_OK)
    return "the MP3 decoder cannot start";
  int encoding = 0;
  if (mpg123_getformat(s.handle, &s.rate, &s.channels, &encoding) != MPG123_OK ||
      encoding != MPG123_ENC_SIGNED_16 || s.channels < 1 || s.channels > 2)
    return "not MP3 it can decode";
  // A LAME/Xing header tells the frames encoded; the scan counts the frames there are.
  long delay = -1;
  mpg123_getstate(s.handle, MPG123_ENC_DELAY, &delay, nullptr);
  const off_t announced = delay >= 0 ? mpg123_framelength(s.handle) : -1;
  if (mpg123_scan(s.handle) != MPG123_OK) return "its frames cannot be scanned";
  if (announced > 0 && mpg123_framelength(s.handle) < announced) return "cut short of its length";
  const off_t frames = mpg123_length(s.handle);
  if (frames <= 0) return "holds no sound";
  if (frames > static_cast<off_t>(kMaxSoundSeconds) * s.rate) return "longer than 15 minutes";
  s.frames = frames;
  return nullptr;
}

long Mp3File::Rate() const { return state_->rate; }

int64_t Mp3File::Frames() const { return state_->frames; }

int64_t Mp3File::DecodeNext(int16_t* out, int64_t room) {
  State& s = *state_;
  if (room <= 0) return 0;
  // Mono is read into the first half and spread over both channels from the back.
  const size_t bytes = static_cast<size_t>(room) * static_cast<size_t>(s.channels) * 2;
  for (int tries = 0; tries < 64; ++tries) {
    size_t done = 0;
    const int result = mpg123_read(s.handle, out, bytes, &done);
    if (result != MPG123_OK && result != MPG123_DONE) return -1;
    const int64_t count = static_cast<int64_t>(done / (static_cast<size_t>(s.channels) * 2));
    if (count > 0 || result == MPG123_DONE) {
      if (s.channels == 1)
        for (int64_t i = count - 1; i >= 0; --i) out[i * 2] = out[i * 2 + 1] = out[i];
      return count;
    }
  }
  return -1;  // a stream that keeps giving nothing, without ending
}
